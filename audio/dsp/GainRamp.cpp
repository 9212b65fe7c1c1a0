/*
 * Multiplies interleaved samples by Q24 gains, either sliding by a step per frame or fixed per
 * channel. Each function outside the reference namespace first lets a vector routine take the
 * whole groups of four samples, learns from its return value how many frames are done, and hands
 * the rest to the plain loop. Both parts must produce the same samples, so a change to the
 * arithmetic of one has to be matched in the other. No state is kept between calls.
 */
#include "audio/dsp/GainRamp.h"

#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

namespace kav {

namespace reference {

namespace {

template <bool Add>
void ramp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain, int32_t step) {
    const size_t ch = size_t(channels);
    for (size_t f = 0; f < frames; ++f) {
        // Computing the gain from the frame index gives the same wrapped value as adding the step
        // f times, which is how the vector loop advances.
        const int32_t g = wrap::add(gain, wrap::mul(int32_t(f), step));
        for (size_t c = 0; c < ch; ++c) {
            const Sample v = mulQ24(in[f * ch + c], g);
            out[f * ch + c] = Add ? wrap::add(out[f * ch + c], v) : v;
        }
    }
}

} // namespace

void applyGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                   int32_t step) {
    ramp<false>(in, out, frames, channels, gain, step);
}

void addGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                 int32_t step) {
    ramp<true>(in, out, frames, channels, gain, step);
}

void applyChannelGains(Sample* s, size_t frames, int channels, int32_t left, int32_t right) {
    const size_t ch = size_t(channels);
    // Channel 0 takes left, so mono uses left alone; beyond two channels the gains alternate.
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < ch; ++c) s[f * ch + c] = mulQ24(s[f * ch + c], c % 2 ? right : left);
}

} // namespace reference

namespace {

#if defined(__SSE4_1__)

// mulQ24 on four lanes.
inline __m128i mulQ24x4(__m128i s, __m128i g) {
    // Each factor splits into a signed high part and 12 low bits, because a 32-bit lane can't hold
    // the full product. The low-by-low product is worth less than 1 after the shift by 24 and is
    // left out. With g = 1 << 24 and s = 5000, gHi is 4096 and gLo is 0, so 1 x 4096 + (904 x 4096
    // >> 12) gives 5000 again.
    const __m128i low = _mm_set1_epi32(0xFFF);
    const __m128i sHi = _mm_srai_epi32(s, 12), sLo = _mm_and_si128(s, low);
    const __m128i gHi = _mm_srai_epi32(g, 12), gLo = _mm_and_si128(g, low);
    return _mm_add_epi32(
        _mm_add_epi32(_mm_mullo_epi32(sHi, gHi), _mm_srai_epi32(_mm_mullo_epi32(sLo, gHi), 12)),
        _mm_srai_epi32(_mm_mullo_epi32(sHi, gLo), 12));
}

// Mono and stereo, four samples at a time with the gains of their frames. Both return the
// frames done; the plain loops do the rest.
template <bool Add>
size_t rampVector(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                  int32_t step) {
    if (channels != 1 && channels != 2) return 0;
    const int framesPerVector = 4 / channels;
    // Lane gains: gain + frame x step for the lanes' frames, then moving by a vector's worth.
    __m128i g =
        channels == 1
            ? _mm_setr_epi32(gain, wrap::add(gain, step), wrap::add(gain, wrap::mul(2, step)),
                             wrap::add(gain, wrap::mul(3, step)))
            : _mm_setr_epi32(gain, gain, wrap::add(gain, step), wrap::add(gain, step));
    // With gain 100 and step 10, mono lanes start at 100, 110, 120, 130 and advance by 40; stereo
    // lanes start at 100, 100, 110, 110 and advance by 20.
    const __m128i advance = _mm_set1_epi32(wrap::mul(framesPerVector, step));
    const size_t vectors = frames / size_t(framesPerVector);
    for (size_t v = 0; v < vectors; ++v) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * v));
        __m128i r = mulQ24x4(s, g);
        if (Add)
            r = _mm_add_epi32(r, _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 4 * v)));
        // Input and old output are loaded before this store, so in and out may be the same buffer.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * v), r);
        g = _mm_add_epi32(g, advance);
    }
    return vectors * size_t(framesPerVector);
}

size_t channelGainsVector(Sample* s, size_t frames, int channels, int32_t left, int32_t right) {
    if (channels != 1 && channels != 2) return 0;
    const __m128i g =
        channels == 1 ? _mm_set1_epi32(left) : _mm_setr_epi32(left, right, left, right);
    const size_t vectors = frames * size_t(channels) / 4;
    for (size_t v = 0; v < vectors; ++v) {
        __m128i* p = reinterpret_cast<__m128i*>(s + 4 * v);
        _mm_storeu_si128(p, mulQ24x4(_mm_loadu_si128(p), g));
    }
    return vectors * 4 / size_t(channels);
}

#else

template <bool Add>
size_t rampVector(const Sample*, Sample*, size_t, int, int32_t, int32_t) {
    return 0;
}
size_t channelGainsVector(Sample*, size_t, int, int32_t, int32_t) {
    return 0;
}

#endif

template <bool Add>
void rampWithTail(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                  int32_t step) {
    const size_t done = rampVector<Add>(in, out, frames, channels, gain, step);
    const size_t at = done * size_t(channels);
    // The plain loop counts its frames from 0, so it needs the gain of the first frame left: after
    // 4 frames of step 10 from 100, that is 140.
    const int32_t g = wrap::add(gain, wrap::mul(int32_t(done), step));
    if (Add)
        reference::addGainRamp(in + at, out + at, frames - done, channels, g, step);
    else
        reference::applyGainRamp(in + at, out + at, frames - done, channels, g, step);
}

} // namespace

void applyGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                   int32_t step) {
    rampWithTail<false>(in, out, frames, channels, gain, step);
}

void addGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                 int32_t step) {
    rampWithTail<true>(in, out, frames, channels, gain, step);
}

void applyChannelGains(Sample* s, size_t frames, int channels, int32_t left, int32_t right) {
    const size_t done = channelGainsVector(s, frames, channels, left, right);
    reference::applyChannelGains(s + done * size_t(channels), frames - done, channels, left, right);
}

} // namespace kav
