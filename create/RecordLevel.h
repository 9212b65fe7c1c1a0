#pragma once
// The recorder's measure of a buffer: per channel the peak against 131 072 (the 16-bit
// quarter scale, so that full scale reads +12 dB), and the buffer's level as the larger of
// the first two channels'.
#include "audio/AudioSource.h"
#include "core/Db.h"

#include <span>

namespace kav {

// -127 for 0, else 20·log10(peak / 131072) to the nearest whole dB, clamped to -127..127.
Db peakLevel(int32_t peak);
// Fills one level per channel (at most levels.size()) and returns the buffer's level.
Db bufferLevel(std::span<const Sample> frames, int channels, std::span<int8_t> levels);

} // namespace kav
