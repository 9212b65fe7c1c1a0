#pragma once
#include "audio/codecs/WavDecoder.h"

namespace kav {

// IMA (DVI) ADPCM as WAV stores it (format 0x11, 4 bits): each block starts with a
// 4-byte header per channel (first sample, step index), then 4-byte words of eight
// nibbles per channel in turn, low nibble first. Every block stands alone.
class ImaAdpcmDecoder final : public WavDecoder {
public:
    // framesPerBlock 0 takes the most the block size holds.
    ImaAdpcmDecoder(int channels, int blockAlign, int framesPerBlock = 0);
    // Frames a block of `blockAlign` bytes holds (0 when it is too small or not whole
    // 4-byte words per channel).
    static int maxFramesPerBlock(int channels, int blockAlign);

protected:
    bool decodeBlock(const uint8_t* in, int frames, int16_t* out) override;
    int partialFrames(size_t bytes) const override;
};

} // namespace kav
