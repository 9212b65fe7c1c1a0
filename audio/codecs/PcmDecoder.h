#pragma once
#include "audio/codecs/WavDecoder.h"

namespace kav {

// Integer PCM in 1- to 4-byte containers (left-justified, as WAV stores it) to 16 bits:
// the top 16 bits are kept, lower ones dropped.
class PcmDecoder final : public WavDecoder {
public:
    PcmDecoder(int channels, int containerBytes);

protected:
    size_t decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) override;

private:
    int containerBytes_;
};

} // namespace kav
