#pragma once
#include "audio/codecs/WavDecoder.h"

namespace kav {

// IEEE float, 32- or 64-bit, full scale ±1.0, to 16 bits rounded to nearest and clipped;
// NaN gives 0.
class FloatDecoder final : public WavDecoder {
public:
    FloatDecoder(int channels, int containerBytes);

protected:
    size_t decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) override;

private:
    int containerBytes_;
};

} // namespace kav
