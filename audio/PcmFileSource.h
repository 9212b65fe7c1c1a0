#pragma once
#include "audio/AudioSource.h"
#include "platform/File.h"

#include <vector>

namespace kav {

// Uncompressed 8-bit (unsigned) or 16-bit (signed) PCM read straight from a file that it
// owns; reads go to the file at the frame's offset, so seeking moves nothing but the
// position. A read that finds the file shorter than the length (cut while it plays) makes
// the length what the file holds.
class PcmFileSource : public AudioSource {
public:
    PcmFileSource(platform::File file, int32_t sampleRate, int channels, int bytesPerSample,
                  int64_t dataStart, int64_t lengthFrames);

    void read(std::span<Sample> out) override;
    int64_t position() const override { return position_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { position_ = frame; }
    void skip(int64_t frames) override;

protected:
    const platform::File& file() const { return file_; }
    int64_t dataStart() const { return dataStart_; }
    int frameBytes() const { return frameBytes_; }

private:
    platform::File file_;
    int bytesPerSample_;
    int frameBytes_;
    int64_t dataStart_;
    int64_t length_;
    int64_t position_ = 0;
    std::vector<uint8_t> buffer_;
};

} // namespace kav
