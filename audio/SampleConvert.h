#pragma once
// Conversions between stored PCM and internal samples (full scale 2^19), as plain loops
// over whole blocks.
#include "audio/AudioSource.h"

#include <cstddef>
#include <cstdint>

namespace kav {

// Unsigned 8-bit: top bit flipped, read as signed, shifted left by 12.
void pcm8ToSamples(const uint8_t* in, size_t count, Sample* out);
// Signed 16-bit little-endian bytes, shifted left by 4.
void pcm16LeToSamples(const uint8_t* in, size_t count, Sample* out);
void pcm16ToSamples(const int16_t* in, size_t count, Sample* out);

// (value + 8) >> 4, cut to 16 bits without clipping.
inline int16_t sampleToPcm16(Sample v) {
    return int16_t((int64_t(v) + 8) >> 4);
}
// Writes count values as 16-bit little-endian (2 × count bytes).
void samplesToPcm16Le(const Sample* in, size_t count, uint8_t* out);

} // namespace kav
