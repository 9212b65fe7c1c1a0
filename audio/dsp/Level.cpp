/*
 * Measures blocks of samples as a dB level or as a peak. The level functions sum the squares of
 * the shifted samples, divide by the sample count and turn that mean into a clamped whole number
 * of dB. Empty blocks and channel numbers out of range never reach the division: they return the
 * value for silence.
 */
#include "audio/dsp/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

namespace kav {

namespace {

// Sum of (s >> 5)^2 over `count` samples `stride` apart. The 64-bit sum keeps it exact for
// any block a source may hand out.
uint64_t plainSumOfSquares(const Sample* s, size_t count, size_t stride) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const int64_t v = s[i * stride] >> 5;
        sum += uint64_t(v * v);
    }
    return sum;
}

uint64_t sumOfSquares(const Sample* s, size_t count, int stride, int offset) {
#if defined(__SSE4_1__)
    // Four samples a vector: the even lanes' squares in one 64-bit pair, the odd lanes'
    // in another, so a stride of 2 takes one of them.
    if (stride == 1 || stride == 2) {
        const size_t samples = count * size_t(stride), vectors = samples / 4;
        __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
        for (size_t i = 0; i < vectors; ++i) {
            const __m128i x =
                _mm_srai_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i)), 5);
            even = _mm_add_epi64(even, _mm_mul_epi32(x, x));
            // _mm_mul_epi32 reads only lanes 0 and 2, so the odd lanes are moved down into those
            // places; the zeros left above them are ignored.
            const __m128i h = _mm_srli_epi64(x, 32);
            odd = _mm_add_epi64(odd, _mm_mul_epi32(h, h));
        }
        const __m128i both = stride == 1 ? _mm_add_epi64(even, odd) : (offset == 0 ? even : odd);
        const uint64_t sum =
            uint64_t(_mm_cvtsi128_si64(both)) + uint64_t(_mm_extract_epi64(both, 1));
        // Counts samples of the measured channel: 3 vectors hold 12 at stride 1 but 6 at stride 2.
        // The plain loop sums the rest.
        const size_t done = vectors * 4 / size_t(stride);
        return sum +
               plainSumOfSquares(s + offset + done * size_t(stride), count - done, size_t(stride));
    }
#endif
    return plainSumOfSquares(s + offset, count, size_t(stride));
}

} // namespace

Db levelOfMeanSquare(uint64_t meanSquare) {
    // The logarithm of 0 is minus infinity, which lround can't turn into a number.
    if (meanSquare == 0) return -127;
    // A mean equal to the reference gives 0 dB, and ten times that gives 10.
    const long level = std::lround(10.0 * std::log10(double(meanSquare) / 8388626.0));
    return Db(std::clamp<long>(level, -127, 127));
}

Db measureLevel(std::span<const Sample> samples) {
    if (samples.empty()) return -127;
    return levelOfMeanSquare(sumOfSquares(samples.data(), samples.size(), 1, 0) / samples.size());
}

Db measureChannelLevel(std::span<const Sample> frames, int channels, int channel) {
    if (channels <= 0 || channel < 0 || channel >= channels) return -127;
    const size_t count = frames.size() / size_t(channels);
    if (count == 0) return -127;
    return levelOfMeanSquare(sumOfSquares(frames.data(), count, channels, channel) / count);
}

int32_t measurePeak(std::span<const Sample> samples) {
    Sample hi = 0, lo = 0;
    for (Sample s : samples) {
        hi = std::max(hi, s);
        lo = std::min(lo, s);
    }
    // Negating in 64 bits matters for INT32_MIN: it becomes 2147483648, which is then held at
    // INT32_MAX.
    return int32_t(std::min<int64_t>(std::max<int64_t>(hi, -int64_t(lo)), INT32_MAX));
}

} // namespace kav
