#include "audio/resample/PolyphaseEngine.h"

#include "audio/dsp/Wrap.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#define KAV_NARROW_KERNEL 1
// Tuned for the CPUs that have it, so that unaligned 256-bit loads stay whole.
#define KAV_AVX2 __attribute__((target("avx2,tune=haswell")))
#else
#define KAV_NARROW_KERNEL 0
#endif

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

#if KAV_NARROW_KERNEL
// 64 16-bit samples of one channel from the read index on.
struct Window16 {
    __m128i v[8];
};

inline void loadWindow(Window16& w, const int16_t* x) {
    for (int q = 0; q < 8; ++q) w.v[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 8 * q));
}

inline __m128i madd(const __m128i& x, const int16_t* h) {
    return _mm_madd_epi16(x, _mm_load_si128(reinterpret_cast<const __m128i*>(h)));
}

// Lane 0: sum over taps 0..31, lane 1: over taps 32..63, both modulo 2^32 like the
// 32-bit sums (each pair product fits 32 bits). h holds 80 taps (see narrowTaps_).
inline __m128i halfSums(const Window16& w, const int16_t* h) {
    const __m128i a = _mm_add_epi32(_mm_add_epi32(madd(w.v[0], h), madd(w.v[1], h + 8)),
                                    _mm_add_epi32(_mm_add_epi32(madd(w.v[2], h + 16), madd(w.v[3], h + 24)),
                                                  madd(w.v[3], h + 64)));
    const __m128i b = _mm_add_epi32(_mm_add_epi32(madd(w.v[4], h + 32), madd(w.v[5], h + 40)),
                                    _mm_add_epi32(_mm_add_epi32(madd(w.v[6], h + 48), madd(w.v[7], h + 56)),
                                                  madd(w.v[4], h + 72)));
    const __m128i s = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
    return _mm_add_epi32(s, _mm_unpackhi_epi64(s, s));
}

// The same with 256-bit vectors: window frames 0..63 in four vectors and 24..39 in a
// fifth for the correction taps.
struct Window16Avx2 {
    __m256i v[5];
};

KAV_AVX2 inline void loadWindowAvx2(Window16Avx2& w, const int16_t* x) {
    for (int q = 0; q < 4; ++q) w.v[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 16 * q));
    w.v[4] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 24));
}

// Four lanes each of the first-half and second-half sums.
KAV_AVX2 inline void partialSumsAvx2(const Window16Avx2& w, const __m256i h[5], __m128i& a4, __m128i& b4) {
    const __m256i a = _mm256_add_epi32(_mm256_madd_epi16(w.v[0], h[0]), _mm256_madd_epi16(w.v[1], h[1]));
    const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(w.v[2], h[2]), _mm256_madd_epi16(w.v[3], h[3]));
    const __m256i c = _mm256_madd_epi16(w.v[4], h[4]); // low half to a, high half to b
    a4 = _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1)),
                       _mm256_castsi256_si128(c));
    b4 = _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1)),
                       _mm256_extracti128_si256(c, 1));
}

KAV_AVX2 inline void loadTapsAvx2(__m256i h[5], const int16_t* taps) {
    for (int q = 0; q < 5; ++q) h[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps + 16 * q));
}

// Lane 0: first-half sum, lane 1: second-half sum.
KAV_AVX2 inline __m128i halfSumsAvx2(const Window16Avx2& w, const int16_t* taps) {
    __m256i h[5];
    loadTapsAvx2(h, taps);
    __m128i a4, b4;
    partialSumsAvx2(w, h, a4, b4);
    const __m128i s = _mm_add_epi32(_mm_unpacklo_epi32(a4, b4), _mm_unpackhi_epi32(a4, b4));
    return _mm_add_epi32(s, _mm_unpackhi_epi64(s, s));
}

// Two channels with the same taps: lanes 0 and 1 for the first, 2 and 3 for the second.
KAV_AVX2 inline __m128i halfSumsPairAvx2(const Window16Avx2& w0, const Window16Avx2& w1, const int16_t* taps) {
    __m256i h[5];
    loadTapsAvx2(h, taps);
    __m128i a0, b0, a1, b1;
    partialSumsAvx2(w0, h, a0, b0);
    partialSumsAvx2(w1, h, a1, b1);
    // [a0 b0 a0 b0]-style folding of both pairs at once.
    const __m128i s0 = _mm_add_epi32(_mm_unpacklo_epi32(a0, b0), _mm_unpackhi_epi32(a0, b0));
    const __m128i s1 = _mm_add_epi32(_mm_unpacklo_epi32(a1, b1), _mm_unpackhi_epi32(a1, b1));
    return _mm_add_epi32(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
}
#endif

// Read index and phase of the output after another.
struct Cursor {
    int read, phase;
    const int up, stepIndex, stepPhase;
    void advance() {
        read += stepIndex;
        phase += stepPhase;
        if (phase >= up) {
            phase -= up;
            ++read;
        }
    }
};

inline Sample finishOutput(int32_t a, int32_t b, int32_t round, int down) {
    return wrap::add(wrap::add(a >> 1, b >> 1), round) >> down;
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
    if (KAV_NARROW_KERNEL && taps == 63 && buildNarrowTaps()) {
        narrow_.assign(rowLength_ * size_t(channels), 0);
        best_ = Kernel::narrow;
#if KAV_NARROW_KERNEL
        if (__builtin_cpu_supports("avx2")) best_ = Kernel::narrowAvx2;
#endif
    }
    reset({}, 0);
}

bool PolyphaseEngine::buildNarrowTaps() {
    narrowTaps_.assign(size_t(ratio_.up) * kNarrowStride, 0);
    for (int p = 0; p < ratio_.up; ++p) {
        int16_t* h = narrowTaps_.data() + size_t(p) * kNarrowStride;
        for (int n = 0; n < stride_; ++n) {
            const int32_t t = taps_table_[size_t(p * stride_ + n)];
            const int32_t clamped = std::clamp<int32_t>(t, -32768, 32767);
            h[n] = int16_t(clamped);
            if (t == clamped) continue;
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
    return std::max({floor, int64_t(hi), -int64_t(lo)});
}

// x = round(x << up >> down) over x[0..n), copied into 16 bits as well; true when every
// value fits 16 bits.
bool rescale(Sample* x, int16_t* x16, size_t n, int up, int down) {
    const Sample half = down > 0 ? Sample(1) << (down - 1) : 0;
    Sample hi = 0, lo = 0;
    for (size_t i = 0; i < n; ++i) {
        const Sample v = wrap::add(wrap::shl(x[i], up), half) >> down;
        x[i] = v;
        if (x16) x16[i] = int16_t(v);
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    return hi <= 32767 && lo >= -32768;
}

} // namespace

void PolyphaseEngine::append(std::span<const Sample> frames) {
    const size_t ch = size_t(channels_);
    const size_t n = std::min(frames.size() / ch, size_t(capacity_ - valid_));
    const size_t history = size_t(valid_), fresh = history + size_t(taps_);
    const int previous = shift_;
    // The block's peak: the history back at full scale, and the new frames.
    int64_t peak = 0;
    for (size_t c = 0; c < ch; ++c) {
        Sample* r = row(int(c));
        const Sample* src = frames.data() + c;
        for (size_t i = 0; i < n; ++i) r[fresh + i] = src[i * ch];
        peak = std::max(peak, peakOf(r + history, size_t(taps_), 0) << previous);
        peak = peakOf(r + fresh, n, peak);
    }
    const int e = blockShift(peak);
    bool fits = true;
    for (size_t c = 0; c < ch; ++c) {
        Sample* r = row(int(c));
        int16_t* r16 = narrow_.empty() ? nullptr : row16(int(c));
        fits = rescale(r + history, r16 ? r16 + history : nullptr, size_t(taps_), previous, e) && fits;
        fits = rescale(r + fresh, r16 ? r16 + fresh : nullptr, n, 0, e) && fits;
    }
    shift_ = e;
    valid_ += int(n);
    narrowFits_ = !narrow_.empty() && fits;
}

size_t PolyphaseEngine::produceNarrow(std::span<Sample> out) {
#if KAV_NARROW_KERNEL
    const size_t ch = size_t(channels_), frames = out.size() / ch;
    const int32_t round = 1 << (14 - shift_);
    const int down = 15 - shift_, valid = valid_;
    const int16_t* taps = narrowTaps_.data();
    Cursor at{read_, phase_, ratio_.up, stepIndex_, stepPhase_};
    size_t k = 0;
    Window16 w;
    auto output = [&] {
        const __m128i s = halfSums(w, taps + size_t(at.phase) * kNarrowStride);
        return finishOutput(_mm_cvtsi128_si32(s), _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1)), round, down);
    };
    if (ch == 1) {
        // Upsampling gives several outputs per window: load it once for all of them.
        while (k < frames && at.read <= valid) {
            const int r = at.read;
            loadWindow(w, narrow_.data() + r);
            do {
                out[k++] = output();
                at.advance();
            } while (k < frames && at.read == r);
        }
    } else {
        for (; k < frames && at.read <= valid; ++k, at.advance()) {
            for (size_t c = 0; c < ch; ++c) {
                loadWindow(w, narrow_.data() + c * rowLength_ + size_t(at.read));
                out[k * ch + c] = output();
            }
        }
    }
    read_ = at.read;
    phase_ = at.phase;
    return k;
#else
    (void)out;
    return 0;
#endif
}

#if KAV_NARROW_KERNEL
KAV_AVX2
#endif
size_t PolyphaseEngine::produceNarrowAvx2(std::span<Sample> out) {
#if KAV_NARROW_KERNEL
    const size_t ch = size_t(channels_), frames = out.size() / ch;
    const int32_t round = 1 << (14 - shift_);
    const int down = 15 - shift_, valid = valid_;
    const int16_t* taps = narrowTaps_.data();
    Cursor at{read_, phase_, ratio_.up, stepIndex_, stepPhase_};
    size_t k = 0;
    Window16Avx2 w;
    // (No lambda here: it would not share this function's instruction set.)
    if (ch == 1) {
        while (k < frames && at.read <= valid) {
            const int r = at.read;
            loadWindowAvx2(w, narrow_.data() + r);
            do {
                const __m128i s = halfSumsAvx2(w, taps + size_t(at.phase) * kNarrowStride);
                out[k++] = finishOutput(_mm_cvtsi128_si32(s), _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1)), round, down);
                at.advance();
            } while (k < frames && at.read == r);
        }
    } else if (ch == 2) {
        Window16Avx2 right;
        for (; k < frames && at.read <= valid; ++k, at.advance()) {
            loadWindowAvx2(w, narrow_.data() + size_t(at.read));
            loadWindowAvx2(right, narrow_.data() + rowLength_ + size_t(at.read));
            const __m128i s = halfSumsPairAvx2(w, right, taps + size_t(at.phase) * kNarrowStride);
            out[2 * k] = finishOutput(_mm_cvtsi128_si32(s), _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1)), round, down);
            out[2 * k + 1] =
                finishOutput(_mm_cvtsi128_si32(_mm_shuffle_epi32(s, 2)), _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 3)), round, down);
        }
    } else {
        for (; k < frames && at.read <= valid; ++k, at.advance()) {
            for (size_t c = 0; c < ch; ++c) {
                loadWindowAvx2(w, narrow_.data() + c * rowLength_ + size_t(at.read));
                const __m128i s = halfSumsAvx2(w, taps + size_t(at.phase) * kNarrowStride);
                out[k * ch + c] = finishOutput(_mm_cvtsi128_si32(s), _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1)), round, down);
            }
        }
    }
    read_ = at.read;
    phase_ = at.phase;
    return k;
#else
    (void)out;
    return 0;
#endif
}

void PolyphaseEngine::limitKernel(Kernel most) { best_ = std::min(best_, most); }

PolyphaseEngine::Kernel PolyphaseEngine::kernel() const { return best_; }

size_t PolyphaseEngine::produce(std::span<Sample> out) {
    if (narrowFits_ && best_ == Kernel::narrowAvx2) return produceNarrowAvx2(out);
    if (narrowFits_ && best_ == Kernel::narrow) return produceNarrow(out);
    if (taps_ == 63)
        return produceFrames<64, 32>(out, channels_, buffer_.data(), rowLength_, taps_table_.data(),
                                     read_, phase_, valid_, ratio_.up, stepIndex_, stepPhase_,
                                     shift_);
    return produceFrames<16, 8>(out, channels_, buffer_.data(), rowLength_, taps_table_.data(),
                                read_, phase_, valid_, ratio_.up, stepIndex_, stepPhase_, shift_);
}

} // namespace kav
