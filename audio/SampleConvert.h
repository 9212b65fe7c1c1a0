#pragma once
// Conversions between stored PCM and internal samples (full scale 2^19), as plain loops
// over whole blocks.
#include "audio/AudioSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

// Unsigned 8-bit: top bit flipped, read as signed, shifted left by 12.
void pcm8ToSamples(const uint8_t* in, size_t count, Sample* out);
// Signed 16-bit little-endian bytes, shifted left by 4.
void pcm16LeToSamples(const uint8_t* in, size_t count, Sample* out);
void pcm16ToSamples(const int16_t* in, size_t count, Sample* out);

// The one saturating narrowing to 16 bits. Written as a rarely taken branch: inside a
// decoder's serial loop it stays in general registers, and in a block loop it still
// vectorises to a saturating pack.
inline int16_t saturate16(int32_t v) {
    if (uint32_t(v) + 32768u > 65535u) v = v < 0 ? -32768 : 32767;
    return int16_t(v);
}

// (value + 8) >> 4 in 32 bits: the rounding of an internal sample to 16-bit steps, which
// cannot overflow and keeps block loops four samples to a register.
inline int32_t roundToPcm16Steps(Sample v) {
    return (v >> 4) + ((v >> 3) & 1);
}

// (value + 8) >> 4, cut to 16 bits without clipping.
inline int16_t sampleToPcm16(Sample v) {
    return int16_t(roundToPcm16Steps(v));
}
// (value + 8) >> 4, saturated to 16 bits.
inline int16_t sampleToPcm16Saturated(Sample v) {
    return saturate16(roundToPcm16Steps(v));
}
// The block form: out receives in.size() values.
void samplesToPcm16Saturated(std::span<const Sample> in, int16_t* out);
// The output block in one pass: samplesToPcm16Saturated into out and, for each of the
// first levels.size() channels of the interleaved frames, the level measureChannelLevel
// gives.
void samplesToPcm16WithLevels(std::span<const Sample> frames, int channels, int16_t* out,
                              std::span<int8_t> levels);
// Writes count values as 16-bit little-endian (2 × count bytes).
void samplesToPcm16Le(const Sample* in, size_t count, uint8_t* out);

} // namespace kav
