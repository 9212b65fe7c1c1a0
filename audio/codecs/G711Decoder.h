#pragma once
#include "audio/codecs/WavDecoder.h"

#include <array>

namespace kav {

// A-law or µ-law (G.711) bytes to 16-bit linear through a 256-entry table.
class G711Decoder final : public WavDecoder {
public:
    enum class Law { aLaw, muLaw };
    G711Decoder(int channels, Law law);

    static int16_t aLawToLinear(uint8_t code);
    static int16_t muLawToLinear(uint8_t code);

protected:
    size_t decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) override;

private:
    std::array<int16_t, 256> table_{};
};

} // namespace kav
