#pragma once
// The per-sample gain loops of the filters, over interleaved frames: a Q24 gain that moves
// by a fixed step per frame (compressor, limiter, equaliser bands) and fixed left/right
// gains (zone gains). Vector code where the processor has it, the same samples as the
// plain loops in GainRampReference.
#include "audio/dsp/DbGain.h"

#include <cstddef>

namespace kav {

// out[f][c] = mulQ24(in[f][c], gain + f * step) for `frames` frames; in may equal out.
void applyGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                   int32_t step);
// out[f][c] += mulQ24(in[f][c], gain + f * step).
void addGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                 int32_t step);
// s[f][c] = mulQ24(s[f][c], c even ? left : right).
void applyChannelGains(Sample* s, size_t frames, int channels, int32_t left, int32_t right);

// The plain loops, kept for machines without vector code and for tests.
namespace reference {
void applyGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                   int32_t step);
void addGainRamp(const Sample* in, Sample* out, size_t frames, int channels, int32_t gain,
                 int32_t step);
void applyChannelGains(Sample* s, size_t frames, int channels, int32_t left, int32_t right);
} // namespace reference

} // namespace kav
