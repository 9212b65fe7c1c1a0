#pragma once
#include "audio/codecs/WavDecoder.h"

#include <utility>
#include <vector>

namespace kav {

// Microsoft ADPCM (format 0x02): each block starts with a predictor index, a delta and
// two samples per channel, then nibbles high first with the channels in turn. The
// coefficient pairs come from the format (the standard seven when it has none).
class MsAdpcmDecoder final : public WavDecoder {
public:
    using Coefficients = std::vector<std::pair<int, int>>;

    MsAdpcmDecoder(int channels, int blockAlign, int framesPerBlock, Coefficients coefficients);
    static int maxFramesPerBlock(int channels, int blockAlign);
    static Coefficients standardCoefficients();

protected:
    bool decodeBlock(const uint8_t* in, int frames, int16_t* out) override;
    int partialFrames(size_t bytes) const override;

private:
    Coefficients coefficients_;
};

} // namespace kav
