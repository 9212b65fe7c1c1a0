#pragma once
// One decoder of WAV data that is not plain 8/16-bit PCM. It works like a conversion
// stream: encoded bytes in, 16-bit interleaved frames out, in whole blocks of
// blockAlign() bytes, with a partial last block taken only at the end of the stream.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

class WavDecoder {
public:
    struct Result {
        size_t bytesUsed = 0;
        size_t framesMade = 0;
        bool error = false; // the block at the front of the input is not valid
    };

    WavDecoder(int channels, int blockAlign, int framesPerBlock)
        : channels_(channels), blockAlign_(blockAlign), framesPerBlock_(framesPerBlock) {}
    virtual ~WavDecoder() = default;
    WavDecoder(const WavDecoder&) = delete;
    WavDecoder& operator=(const WavDecoder&) = delete;

    int channels() const { return channels_; }
    int blockAlign() const { return blockAlign_; }
    int framesPerBlock() const { return framesPerBlock_; }

    // Input bytes, in whole blocks, that decode to at most `frames` frames; 0 when even one
    // block gives more.
    int64_t sourceBytesFor(int64_t frames) const;
    // Frames that `bytes` of input starting on a block decode to, a partial last block
    // counted as at the end of the stream.
    int64_t framesFor(int64_t bytes) const;

    // Decodes as many whole blocks of `in` as fit in `out` (frames × channels values);
    // with endOfStream a trailing partial block too. Decoding stops before an invalid
    // block; error is set when that block is the first one.
    Result convert(std::span<const uint8_t> in, std::span<int16_t> out, bool endOfStream);

    // Forgets state carried from block to block (after a seek).
    virtual void reset() {}

protected:
    // Decodes `blocks` whole blocks; returns how many were valid and decoded. The base
    // decodes them one by one with decodeBlock.
    virtual size_t decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out);
    // Decodes the first `frames` frames of the block at `in`; false when it is invalid.
    virtual bool decodeBlock(const uint8_t* in, int frames, int16_t* out) {
        (void)in, (void)frames, (void)out;
        return false;
    }
    // Frames held by a partial block of `bytes` (< blockAlign) bytes; 0 for none.
    virtual int partialFrames(size_t bytes) const {
        (void)bytes;
        return 0;
    }

private:
    int channels_;
    int blockAlign_;
    int framesPerBlock_;
};

} // namespace kav
