#pragma once
// The decoders that stand in for a platform audio-compression service.
#include "audio/codecs/WavDecoder.h"
#include "audio/codecs/WavFormat.h"

#include <memory>

namespace kav {

// A decoder for the format (IMA ADPCM, Microsoft ADPCM, A-law, µ-law, IEEE float 32/64,
// integer PCM in 1- to 4-byte containers, and WAVE_FORMAT_EXTENSIBLE wrapping any of
// them); nothing when no decoder takes it.
std::unique_ptr<WavDecoder> createWavDecoder(const WavFormat& format);

} // namespace kav
