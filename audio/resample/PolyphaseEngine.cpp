#include "audio/resample/PolyphaseEngine.h"

#include "audio/dsp/Wrap.h"

#include <algorithm>
#include <cstring>

namespace kav {

namespace {

// Shift that brings a peak within 15 bits; at most 14 so that the rounding term exists.
int blockShift(int64_t peak) {
    int e = 0;
    while ((peak >> e) > 32767 && e < 14) ++e;
    return e;
}

// One output sample: the taps' first half and second half summed separately, each halved,
// then rounded back to the input scale. Stride is a multiple of 4 with zero padding, and
// the sums wrap the way 32-bit registers do, so any vector order gives the same bits.
template <int Stride, int FirstHalf>
inline Sample dot(const Sample* x, const int32_t* h, int shift) {
    uint32_t a = 0, b = 0;
    for (int n = 0; n < FirstHalf; ++n) a += uint32_t(x[n]) * uint32_t(h[n]);
    for (int n = FirstHalf; n < Stride; ++n) b += uint32_t(x[n]) * uint32_t(h[n]);
    const int32_t sum = wrap::add(wrap::add(int32_t(a) >> 1, int32_t(b) >> 1), 1 << (14 - shift));
    return sum >> (15 - shift);
}

template <int Stride, int FirstHalf>
size_t produceFrames(std::span<Sample> out, int channels, const Sample* buffer, size_t rowLength,
                     const int32_t* taps, int& read, int& phase, int valid, int up, int stepIndex,
                     int stepPhase, int shift) {
    const size_t ch = size_t(channels);
    const size_t frames = out.size() / ch;
    size_t k = 0;
    int r = read, p = phase;
    if (ch == 2) {
        const Sample* left = buffer;
        const Sample* right = buffer + rowLength;
        for (; k < frames && r <= valid; ++k) {
            const int32_t* h = taps + size_t(p) * Stride;
            out[2 * k] = dot<Stride, FirstHalf>(left + r, h, shift);
            out[2 * k + 1] = dot<Stride, FirstHalf>(right + r, h, shift);
            r += stepIndex;
            p += stepPhase;
            if (p >= up) {
                p -= up;
                ++r;
            }
        }
    } else {
        for (; k < frames && r <= valid; ++k) {
            const int32_t* h = taps + size_t(p) * Stride;
            for (size_t c = 0; c < ch; ++c)
                out[k * ch + c] = dot<Stride, FirstHalf>(buffer + c * rowLength + r, h, shift);
            r += stepIndex;
            p += stepPhase;
            if (p >= up) {
                p -= up;
                ++r;
            }
        }
    }
    read = r;
    phase = p;
    return k;
}

} // namespace

PolyphaseEngine::PolyphaseEngine(int32_t inRate, int32_t outRate, ResampleMode mode, int taps,
                                 int channels, int capacity)
    : ratio_(findRateRatio(inRate, outRate)), taps_(taps), stride_((taps + 4) & ~3),
      channels_(channels), capacity_(capacity),
      rowLength_(size_t(taps) + size_t(capacity) + size_t(stride_ - taps)),
      taps_table_(polyphaseTaps(ratio_.up, taps, stride_, resampleCutoff(inRate, outRate, mode),
                                resampleBeta(inRate, outRate))),
      buffer_(rowLength_ * size_t(channels), 0), stepIndex_(ratio_.down / ratio_.up),
      stepPhase_(ratio_.down % ratio_.up) {
    reset({}, 0);
}

void PolyphaseEngine::reset(std::span<const Sample> history, int phase) {
    std::fill(buffer_.begin(), buffer_.end(), 0);
    const size_t frames = std::min(history.size() / size_t(channels_), size_t(centre()));
    const size_t start = size_t(taps_) - frames;
    for (int c = 0; c < channels_; ++c) {
        Sample* r = row(c);
        for (size_t i = 0; i < frames; ++i) r[start + i] = history[i * size_t(channels_) + size_t(c)];
    }
    read_ = taps_ - centre();
    valid_ = 0;
    phase_ = phase;
    shift_ = 0;
}

void PolyphaseEngine::keepHistory() {
    for (int c = 0; c < channels_; ++c) {
        Sample* r = row(c);
        std::memmove(r, r + valid_, size_t(taps_) * sizeof(Sample));
    }
    read_ -= valid_;
    valid_ = 0;
}

void PolyphaseEngine::append(std::span<const Sample> frames) {
    const size_t ch = size_t(channels_);
    const size_t n = std::min(frames.size() / ch, size_t(capacity_ - valid_));
    const size_t start = size_t(valid_);           // first history frame
    const size_t end = start + size_t(taps_) + n; // one past the new frames
    const int previous = shift_;
    int64_t peak = 0;
    for (size_t c = 0; c < ch; ++c) {
        Sample* r = row(int(c));
        const Sample* src = frames.data() + c;
        for (size_t i = 0; i < n; ++i) r[start + size_t(taps_) + i] = src[i * ch];
        // Peak of the history at full scale and of the new frames.
        Sample hi = 0, lo = 0;
        for (size_t i = start; i < start + size_t(taps_); ++i) {
            hi = std::max(hi, r[i]);
            lo = std::min(lo, r[i]);
        }
        peak = std::max<int64_t>(peak, std::max<int64_t>(int64_t(hi), -int64_t(lo)) << previous);
        hi = lo = 0;
        for (size_t i = start + size_t(taps_); i < end; ++i) {
            hi = std::max(hi, r[i]);
            lo = std::min(lo, r[i]);
        }
        peak = std::max<int64_t>(peak, std::max<int64_t>(int64_t(hi), -int64_t(lo)));
    }
    const int e = blockShift(peak);
    for (size_t c = 0; c < ch; ++c) {
        Sample* r = row(int(c));
        if (e != previous) {
            for (size_t i = start; i < start + size_t(taps_); ++i) {
                const Sample full = wrap::shl(r[i], previous);
                r[i] = e > 0 ? wrap::add(full, 1 << (e - 1)) >> e : full;
            }
        }
        if (e > 0) {
            const Sample half = 1 << (e - 1);
            for (size_t i = start + size_t(taps_); i < end; ++i) r[i] = wrap::add(r[i], half) >> e;
        }
    }
    shift_ = e;
    valid_ += int(n);
}

size_t PolyphaseEngine::produce(std::span<Sample> out) {
    if (taps_ == 63)
        return produceFrames<64, 32>(out, channels_, buffer_.data(), rowLength_, taps_table_.data(),
                                     read_, phase_, valid_, ratio_.up, stepIndex_, stepPhase_,
                                     shift_);
    return produceFrames<16, 8>(out, channels_, buffer_.data(), rowLength_, taps_table_.data(),
                                read_, phase_, valid_, ratio_.up, stepIndex_, stepPhase_, shift_);
}

} // namespace kav
