#pragma once
// Block loudness and peak: what the meters, the dynamics filters and the ingest level scan
// measure.
#include "audio/AudioSource.h"
#include "core/Db.h"

#include <span>

namespace kav {

// Level byte of a block: mean of (s >> 5)^2 over the samples, in dB against 8 388 626, so
// a full-scale sine measures +12 and a full-scale square +15; -127 for silence.
Db measureLevel(std::span<const Sample> samples);
// The level byte of one channel of interleaved frames.
Db measureChannelLevel(std::span<const Sample> frames, int channels, int channel);
// The level byte of a mean square (of samples already shifted right by 5).
Db levelOfMeanSquare(uint64_t meanSquare);

// Largest of the maximum and the negated minimum (0 for an empty block), saturated to
// 0x7FFFFFFF.
int32_t measurePeak(std::span<const Sample> samples);

} // namespace kav
