/*
 * Converts whole blocks between stored PCM and internal samples, which are 16 times the 16-bit
 * value. The conversions are independent loops without state. The one that also measures levels
 * converts and sums squares in a single pass: a vector part takes groups of eight samples and a
 * scalar loop finishes the rest with the same arithmetic, so the result does not depend on where
 * the split falls.
 */
#include "audio/SampleConvert.h"

#include "audio/dsp/Level.h"

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

namespace kav {

void pcm8ToSamples(const uint8_t* in, size_t count, Sample* out) {
    // Flipping the top bit moves the middle value 0x80 to 0: 0x00 becomes -128 * 4096 = -524288
    // and 0xFF becomes 127 * 4096 = 520192.
    for (size_t i = 0; i < count; ++i) out[i] = Sample(int8_t(in[i] ^ 0x80)) * 4096;
}

void pcm16LeToSamples(const uint8_t* in, size_t count, Sample* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] = Sample(int16_t(in[2 * i] | (in[2 * i + 1] << 8))) * 16;
}

void pcm16ToSamples(const int16_t* in, size_t count, Sample* out) {
    for (size_t i = 0; i < count; ++i) out[i] = Sample(in[i]) * 16;
}

void samplesToPcm16Saturated(std::span<const Sample> in, int16_t* out) {
    for (size_t i = 0; i < in.size(); ++i) out[i] = sampleToPcm16Saturated(in[i]);
}

namespace {

// Converts x[0..n) and adds the squares of (x >> 5) of the even and the odd samples into
// the two sums; returns how many it took (a multiple of 8, so that parity holds after).
size_t foldPcm16AndSquares(const Sample* x, size_t n, int16_t* out, uint64_t& even,
                           uint64_t& odd) {
#if defined(__SSE4_1__)
    const size_t steps = n / 8;
    const __m128i one = _mm_set1_epi32(1);
    __m128i e = _mm_setzero_si128(), o = _mm_setzero_si128();
    auto squares = [&](__m128i v) {
        const __m128i s = _mm_srai_epi32(v, 5);
        // The multiply takes only the low half of each 64-bit lane, which holds samples 0 and 2 of
        // the four; the shift below brings samples 1 and 3 into that place.
        e = _mm_add_epi64(e, _mm_mul_epi32(s, s));
        const __m128i h = _mm_srli_epi64(s, 32);
        o = _mm_add_epi64(o, _mm_mul_epi32(h, h));
    };
    // (v >> 4) + ((v >> 3) & 1), packed with saturation: roundToPcm16Steps, saturate16.
    auto rounded = [&](__m128i v) {
        return _mm_add_epi32(_mm_srai_epi32(v, 4), _mm_and_si128(_mm_srai_epi32(v, 3), one));
    };
    for (size_t i = 0; i < steps; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 8 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 8 * i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i),
                         _mm_packs_epi32(rounded(a), rounded(b)));
        squares(a);
        squares(b);
    }
    even += uint64_t(_mm_cvtsi128_si64(e)) + uint64_t(_mm_extract_epi64(e, 1));
    odd += uint64_t(_mm_cvtsi128_si64(o)) + uint64_t(_mm_extract_epi64(o, 1));
    return steps * 8;
#else
    (void)x, (void)n, (void)out, (void)even, (void)odd;
    return 0;
#endif
}

} // namespace

void samplesToPcm16WithLevels(std::span<const Sample> frames, int channels, int16_t* out,
                              std::span<int8_t> levels) {
    const size_t count = channels > 0 ? frames.size() / size_t(channels) : 0;
    // The parity sums can tell apart two channels at most, so more channels are measured one by
    // one. An empty block also leaves here, before the division by count.
    if (count == 0 || channels > 2) {
        samplesToPcm16Saturated(frames, out);
        for (int c = 0; c < channels && size_t(c) < levels.size(); ++c)
            levels[size_t(c)] = int8_t(measureChannelLevel(frames, channels, c));
        return;
    }
    uint64_t sums[2] = {0, 0};
    const size_t done = foldPcm16AndSquares(frames.data(), frames.size(), out, sums[0], sums[1]);
    // The index goes on from a multiple of 8, so i & 1 is still the channel of a stereo sample.
    for (size_t i = done; i < frames.size(); ++i) {
        out[i] = sampleToPcm16Saturated(frames[i]);
        const int64_t v = frames[i] >> 5;
        sums[i & 1] += uint64_t(v * v);
    }
    // In mono, even and odd samples belong to the same channel.
    if (channels == 1) sums[0] += sums[1];
    for (size_t c = 0; c < levels.size() && c < size_t(channels); ++c)
        levels[c] = int8_t(levelOfMeanSquare(sums[c] / count));
}

void samplesToPcm16Le(const Sample* in, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        // Going through an unsigned value and storing the low byte first gives the same file bytes
        // on any machine.
        uint16_t v = uint16_t(sampleToPcm16(in[i]));
        out[2 * i] = uint8_t(v);
        out[2 * i + 1] = uint8_t(v >> 8);
    }
}

} // namespace kav
