#pragma once
#include "audio/AudioSource.h"
#include "audio/codecs/WavDecoder.h"
#include "audio/codecs/WavFormat.h"
#include "platform/File.h"

#include <memory>
#include <vector>

namespace kav {

// WAV data that is not plain 8/16-bit PCM, decoded to 16 bits by a WavDecoder through an
// input buffer sized for 8192 output frames. The exact length is known only once the
// end of the stream has been decoded; until then length() is an estimate from the bytes
// left. Status codecFailed when no decoder takes the format.
class AcmFileSource final : public AudioSource {
public:
    AcmFileSource(platform::File file, const WavFormat& format, int64_t dataStart,
                  int64_t dataBytes);

    void read(std::span<Sample> out) override;
    int64_t position() const override { return position_; }
    int64_t length() const override;
    void seek(int64_t frame) override;

    // The end of the stream has been reached and length() is exact.
    bool lengthKnown() const { return exactLength_ >= 0; }

private:
    // Hands out up to `frames` decoded frames (dropped when out is null); fewer only at
    // the end of the stream.
    int64_t produce(Sample* out, int64_t frames);
    // Refills the output buffer; false at the end of the stream.
    bool decodeMore();
    void consumeInput(size_t bytes);

    platform::File file_;
    std::unique_ptr<WavDecoder> decoder_;
    int64_t dataStart_;
    int64_t dataBytes_;
    int64_t bytesPerSecond_ = 1;
    int64_t readOffset_ = 0; // data bytes taken from the file so far
    std::vector<uint8_t> input_;
    size_t inputBytes_ = 0;
    std::vector<int16_t> output_;
    size_t outputFrames_ = 0;
    size_t outputIndex_ = 0;
    int64_t streamFrame_ = 0; // frames of the stream handed out (or dropped) so far
    int64_t position_ = 0;
    int64_t exactLength_ = -1;
};

} // namespace kav
