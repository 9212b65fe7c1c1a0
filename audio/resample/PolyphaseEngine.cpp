/*
 * Turns interleaved frames of one rate into another by sliding a filter window over planar rows,
 * advancing it M/L input frames per output. The constructor builds the tap tables and picks the
 * fastest usable loop; append then loads and scales a block, produce runs until read_ passes
 * valid_, and keepHistory moves the tail to the front before the next block. read_, phase_, valid_
 * and shift_ carry the position and scale between calls. buffer_ is the reference copy of the
 * samples, while narrow_ and pairs_ are derived from it and refreshed by append.
 */
#include "audio/resample/PolyphaseEngine.h"

#include "audio/SampleConvert.h"
#include "audio/dsp/Wrap.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace kav {

namespace {

// Shift that brings a peak within 15 bits; at most 14 so that the rounding term exists.
int blockShift(int64_t peak) {
    // A peak of 100000 gives 2: shifted by 1 it is still 50000, by 2 it is 25000. Capped at 14, a
    // larger peak stays above 15 bits, and rescale then reports that the block does not fit.
    int e = 0;
    while ((peak >> e) > 32767 && e < 14) ++e;
    return e;
}

} // namespace

// The stride rounds taps up to a multiple of 4 with at least one zero tap: 63 gives 64, 15 gives
// 16. A row has room for the same padding, so a whole stride read at read_ == capacity_ ends
// exactly at the row's end.
PolyphaseEngine::PolyphaseEngine(int32_t inRate, int32_t outRate, ResampleMode mode, int taps,
                                 int channels, int capacity)
    : ratio_(findRateRatio(inRate, outRate)), taps_(taps), stride_((taps + 4) & ~3),
      channels_(channels), capacity_(capacity),
      rowLength_(size_t(taps) + size_t(capacity) + size_t(stride_ - taps)),
      tapTable_(polyphaseTaps(ratio_.up, taps, stride_, resampleCutoff(inRate, outRate, mode),
                              resampleBeta(inRate, outRate))),
      buffer_(rowLength_ * size_t(channels), 0), stepIndex_(ratio_.down / ratio_.up),
      stepPhase_(ratio_.down % ratio_.up) {
    // narrow_ stays empty when the taps cannot be split into 16 bits, and its emptiness is what
    // the other methods test before using the 16-bit path.
    if (haveNarrowKernel() && taps == 63 && buildNarrowTaps()) {
        narrow_.assign(rowLength_ * size_t(channels), 0);
        // Lanes hold periods M input frames apart; far beyond the ratios met they gain
        // nothing and their tables grow with M.
        haveLanes_ = ratio_.down <= kMaxLaneDown && buildLaneTaps();
    }
    // Has to follow the table building, since usable() looks at narrow_ and haveLanes_.
    best_ = bestUpTo(Kernel::lanesAvx512);
    reset({}, 0);
}

namespace {

// Packs two 16-bit values into one lane, the first in the low half, as the pairwise multiply-add
// expects. Going through uint16_t keeps a negative low value from spreading its sign over the high
// one.
int32_t tapPair(int32_t lo, int32_t hi) {
    return int32_t(uint32_t(uint16_t(lo)) | uint32_t(uint16_t(hi)) << 16);
}

} // namespace

// Regroups the taps by pair for the lane loops, which run over many periods at once. The failing
// returns come before laneEntries_ is touched, so a refused table leaves it empty.
bool PolyphaseEngine::buildLaneTaps() {
    const int pairs = stride_ / 2, half = pairs / 2;
    auto tap = [&](int p, int n) { return tapTable_[size_t(p * stride_ + n)]; };
    auto narrow = [](int32_t t) { return int32_t(saturate16(t)); };
    // Entries: q for pair q, pairs + q for its correction. The pairs of a half, then the
    // corrections that some phase needs in it.
    std::vector<int> order;
    auto addHalf = [&](int from, int to) {
        for (int q = from; q < to; ++q) order.push_back(q);
        for (int q = from; q < to; ++q) {
            bool needed = false;
            for (int p = 0; p < ratio_.up; ++p)
                for (int n = 2 * q; n < 2 * q + 2; ++n) {
                    // What clamping cut off becomes a 16-bit tap of a correction entry, so it has
                    // to fit 16 bits too. A pair gets that entry if even one phase needs it; the
                    // other phases then hold zeros there.
                    const int32_t rest = tap(p, n) - narrow(tap(p, n));
                    if (rest < -32768 || rest > 32767) return false;
                    needed = needed || rest != 0;
                }
            if (needed) order.push_back(pairs + q);
        }
        return true;
    };
    if (!addHalf(0, half)) return false;
    // The halves are summed apart and each halved before they are added, so the loops need to know
    // where the second one begins.
    laneFirstHalf_ = int(order.size());
    if (!addHalf(half, pairs)) return false;
    if (order.size() > size_t(kMaxLaneEntries)) return false;
    const int m = ratio_.down;
    for (int e : order) {
        // Where the pair lies relative to the window start, split as the pair table is laid out.
        // With M = 3, pair 5 starts at frame 10: residue 1, quotient 3.
        const int first = 2 * (e % pairs);
        laneEntries_.push_back({first % m, first / m});
    }
    laneTaps_.resize(size_t(ratio_.up) * order.size());
    for (int p = 0; p < ratio_.up; ++p)
        for (size_t e = 0; e < order.size(); ++e) {
            const int n = 2 * (order[e] % pairs);
            auto part = [&](int32_t t) { return order[e] < pairs ? narrow(t) : t - narrow(t); };
            laneTaps_[size_t(p) * order.size() + e] = tapPair(part(tap(p, n)), part(tap(p, n + 1)));
        }
    // The extra columns let the last vector load run past the final period without leaving its
    // row.
    pairStride_ = rowLength_ / size_t(m) + 2 + size_t(kMaxLanes);
    pairs_.assign(pairStride_ * size_t(m) * size_t(channels_), 0);
    slots_.resize(size_t(ratio_.up));
    return true;
}

PolyphaseEngine::Kernel PolyphaseEngine::bestUpTo(Kernel most) const {
    // Relies on the enumerators standing in order of preference; wide is 0 and always usable, so
    // the search ends there.
    int k = int(most);
    while (k > 0 && !usable(Kernel(k))) --k;
    return Kernel(k);
}

bool PolyphaseEngine::usable(Kernel k) const {
    switch (k) {
    case Kernel::wide: return true;
    case Kernel::narrow: return !narrow_.empty();
    case Kernel::lanes: return haveLanes_;
    case Kernel::narrowAvx2: return !narrow_.empty() && haveAvx2Kernel();
    case Kernel::lanesAvx2: return haveLanes_ && haveAvx2Kernel();
    // AVX2 is required as well because the outputs left over by the lanes go through the AVX2
    // loop.
    case Kernel::lanesAvx512: return haveLanes_ && haveAvx2Kernel() && haveAvx512Kernel();
    }
    return false;
}

bool PolyphaseEngine::buildNarrowTaps() {
    narrowTaps_.assign(size_t(ratio_.up) * kNarrowTapStride, 0);
    for (int p = 0; p < ratio_.up; ++p) {
        int16_t* h = narrowTaps_.data() + size_t(p) * kNarrowTapStride;
        for (int n = 0; n < stride_; ++n) {
            const int32_t t = tapTable_[size_t(p * stride_ + n)];
            const int32_t clamped = saturate16(t);
            h[n] = int16_t(clamped);
            if (t == clamped) continue;
            // Corrections have slots only for frames 24 to 39. A tap of 40000 at n = 31 is stored
            // as 32767 in h[31] and 7233 in h[71]; an oversized tap elsewhere rejects the whole
            // table.
            if (n < 24 || n >= 40 || t - clamped > 32767 || t - clamped < -32768) return false;
            h[64 + (n - 24)] = int16_t(t - clamped);
        }
    }
    return true;
}

void PolyphaseEngine::reset(std::span<const Sample> history, int phase) {
    std::fill(buffer_.begin(), buffer_.end(), 0);
    std::fill(narrow_.begin(), narrow_.end(), int16_t(0));
    narrowFits_ = false;
    const size_t frames = std::min(history.size() / size_t(channels_), size_t(centre()));
    // The history is aligned to the end of its zone, so a shorter one keeps zeros before it.
    const size_t start = size_t(taps_) - frames;
    for (int c = 0; c < channels_; ++c) {
        Sample* r = row(c);
        for (size_t i = 0; i < frames; ++i)
            r[start + i] = history[i * size_t(channels_) + size_t(c)];
    }
    // Puts index taps_, where the next input frame lands, under the centre. With 63 taps the
    // window starts at 32, and 32 + 31 = 63.
    read_ = taps_ - centre();
    valid_ = 0;
    phase_ = phase;
    shift_ = 0;
}

int PolyphaseEngine::centreOffsetBefore(int outputs) const {
    // Each output moves the window by M / L frames and the phase by M mod L.
    const int64_t back = int64_t(outputs) * stepPhase_;
    const int64_t phase = phase_ - back;
    // Frames to borrow, rounded up, so that the phase returns to 0..L-1. With L = 3, M = 2 and
    // phase 1, two outputs back give phase -3, so one frame is borrowed and the phase is 0.
    const int64_t carry = phase >= 0 ? 0 : (-phase + ratio_.up - 1) / ratio_.up;
    const int64_t read = read_ - int64_t(outputs) * stepIndex_ - carry;
    return int(read) - valid_ - (taps_ - centre());
}

void PolyphaseEngine::keepHistory() {
    for (int c = 0; c < channels_; ++c) {
        Sample* r = row(c);
        // The zones overlap when valid_ is less than taps_, hence memmove. The samples keep the
        // scale of shift_, which therefore stays, and pairs_ is left for the next append to
        // rebuild from index 0.
        std::memmove(r, r + valid_, size_t(taps_) * sizeof(Sample));
        if (!narrow_.empty()) {
            int16_t* r16 = row16(c);
            std::memmove(r16, r16 + valid_, size_t(taps_) * sizeof(int16_t));
        }
    }
    read_ -= valid_;
    valid_ = 0;
}

namespace {

// Largest magnitude of x[0..n), at least `floor`.
int64_t peakOf(const Sample* x, size_t n, int64_t floor) {
    Sample hi = 0, lo = 0;
    for (size_t i = 0; i < n; ++i) {
        hi = std::max(hi, x[i]);
        lo = std::min(lo, x[i]);
    }
    // Widened before negating, because the magnitude of the lowest 32-bit value does not fit 32
    // bits.
    return std::max({floor, int64_t(hi), -int64_t(lo)});
}

// x = round(x << up >> down) over x[0..n), copied into 16 bits as well when x16 is
// given; true when every value fits 16 bits. Split by case so that each loop vectorises.
bool rescale(Sample* x, int16_t* x16, size_t n, int up, int down) {
    // Rounding can push a value past the range the shift was chosen for: 65535 gets shift 1, and
    // (65535 + 1) >> 1 is 32768, so the result is false.
    const Sample half = down > 0 ? Sample(1) << (down - 1) : 0;
    Sample hi = 0, lo = 0;
    auto pass = [&](auto narrow) {
        for (size_t i = 0; i < n; ++i) {
            const Sample v = wrap::add(wrap::shl(x[i], up), half) >> down;
            x[i] = v;
            if constexpr (decltype(narrow)::value) x16[i] = int16_t(v);
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    };
    if (x16)
        pass(std::true_type{});
    else
        pass(std::false_type{});
    return hi <= 32767 && lo >= -32768;
}

// One channel of interleaved frames into a row; returns their peak as peakOf does.
int64_t deinterleave(const Sample* src, size_t channels, size_t n, Sample* row, int64_t floor) {
    Sample hi = 0, lo = 0;
    auto copy = [&](auto stride) {
        for (size_t i = 0; i < n; ++i) {
            const Sample v = src[i * stride];
            row[i] = v;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    };
    // A constant stride lets the compiler specialise the mono and stereo loops.
    if (channels == 1)
        copy(std::integral_constant<size_t, 1>{});
    else if (channels == 2)
        copy(std::integral_constant<size_t, 2>{});
    else
        copy(channels);
    return std::max({floor, int64_t(hi), -int64_t(lo)});
}

// Pairs of neighbouring frames x[i], x[i + 1] for i in [from, to), each at
// (i mod down) x stride + i / down.
void buildPairs(const int16_t* x, size_t from, size_t to, int down, size_t stride,
                int32_t* pairs) {
    if (down == 1) {
        for (size_t i = from; i < to; ++i) pairs[i] = tapPair(x[i], x[i + 1]);
        return;
    }
    const size_t m = size_t(down);
    for (size_t s = 0; s < m; ++s) {
        // First column whose frame is not before `from`. Neighbouring columns are M frames apart,
        // so one vector load picks up the same pair of consecutive periods.
        size_t q = from > s ? (from - s + m - 1) / m : 0;
        int32_t* d = pairs + s * stride;
        for (size_t i = q * m + s; i < to; i += m, ++q) d[q] = tapPair(x[i], x[i + 1]);
    }
}

} // namespace

// Only frames from the history on are rescaled, so read_ must have reached valid_ by now; an
// earlier window would mix two block shifts. Frames beyond the free capacity are dropped.
void PolyphaseEngine::append(std::span<const Sample> frames) {
    const size_t ch = size_t(channels_);
    const size_t n = std::min(frames.size() / ch, size_t(capacity_ - valid_));
    const size_t history = size_t(valid_), fresh = history + size_t(taps_);
    const int previous = shift_;
    // The block's peak: the history back at full scale, and the new frames.
    int64_t peak = 0;
    for (size_t c = 0; c < ch; ++c) {
        Sample* r = row(int(c));
        // All channels share one shift, so the peak accumulates over them.
        peak = std::max(peak, peakOf(r + history, size_t(taps_), 0) << previous);
        peak = deinterleave(frames.data() + c, ch, n, r + fresh, peak);
    }
    const int e = blockShift(peak);
    bool fits = true;
    for (size_t c = 0; c < ch; ++c) {
        Sample* r = row(int(c));
        int16_t* r16 = narrow_.empty() ? nullptr : row16(int(c));
        // rescale stands before `&& fits` so that it still runs after an earlier misfit; skipping
        // it would leave that row at the old scale.
        fits =
            rescale(r + history, r16 ? r16 + history : nullptr, size_t(taps_), previous, e) && fits;
        fits = rescale(r + fresh, r16 ? r16 + fresh : nullptr, n, 0, e) && fits;
    }
    shift_ = e;
    narrowFits_ = !narrow_.empty() && fits;
    // The last pair reaches one frame past the data, which is inside the row's padding and meets
    // the zero tap.
    if (narrowFits_ && usesLanes())
        for (size_t c = 0; c < ch; ++c)
            buildPairs(row16(int(c)), history, fresh + n, ratio_.down, pairStride_,
                       pairs_.data() + c * pairStride_ * size_t(ratio_.down));
    valid_ += int(n);
}

void PolyphaseEngine::appendUnread(int frames) {
    valid_ += std::clamp(frames, 0, capacity_ - valid_);
}

size_t PolyphaseEngine::skipOutput(size_t frames) {
    // Each output moves read x L + phase on by M and needs read <= valid before it.
    const int64_t l = ratio_.up, m = ratio_.down;
    const int64_t t = int64_t(read_) * l + phase_;
    const int64_t room = (int64_t(valid_) + 1) * l - t;
    if (room <= 0) return 0;
    // Rounded up, since an output needs only its own start to be in range. With L = 3, M = 2 and
    // everything at 0, room is 3 and two outputs pass, leaving read_ 1 and phase_ 1.
    const int64_t k = std::min<int64_t>(int64_t(frames), (room + m - 1) / m);
    const int64_t after = t + k * m;
    read_ = int(after / l);
    phase_ = int(after % l);
    return size_t(k);
}

void PolyphaseEngine::limitKernel(Kernel most) {
    // Never upwards: the lane loops' pairs are only kept up to date while they are in use.
    best_ = bestUpTo(std::min(most, best_));
}

PolyphaseEngine::Kernel PolyphaseEngine::kernel() const {
    return best_;
}

size_t PolyphaseEngine::produce(std::span<Sample> out) {
    const LanePlan plan{pairs_.data(),   pairStride_ * size_t(ratio_.down),
                        pairStride_,     ratio_.down,
                        laneTaps_.data(), laneEntries_.data(),
                        int(laneEntries_.size()), laneFirstHalf_,
                        slots_.data()};
    // The loops advance read and phase in this struct, so each one continues where the one before
    // stopped, and the result is copied back at the end.
    PolyphaseRun run{buffer_.data(), narrow_.data(), rowLength_, channels_,  tapTable_.data(),
                     narrowTaps_.data(), ratio_.up,   stepIndex_, stepPhase_, valid_,
                     shift_,             read_,       phase_,     &plan};
    const bool avx2 = best_ == Kernel::narrowAvx2 || best_ == Kernel::lanesAvx2 ||
                      best_ == Kernel::lanesAvx512;
    size_t made = 0;
    if (narrowFits_ && best_ == Kernel::lanesAvx512)
        made = polyphaseLanesAvx512(run, out);
    else if (narrowFits_ && usesLanes())
        made = avx2 ? polyphaseLanesAvx2(run, out) : polyphaseLanesSse2(run, out);
    // The lane loops make whole periods and may make nothing; the one-at-a-time loop fills what
    // remains.
    const std::span<Sample> rest = out.subspan(made * size_t(channels_));
    if (narrowFits_ && avx2)
        made += polyphaseNarrowAvx2(run, rest);
    else if (narrowFits_ && best_ != Kernel::wide)
        made += polyphaseNarrowSse2(run, rest);
    else if (taps_ == 63)
        made += polyphaseWide63(run, rest);
    else
        made += polyphaseWide15(run, rest);
    read_ = run.read;
    phase_ = run.phase;
    return made;
}

} // namespace kav
