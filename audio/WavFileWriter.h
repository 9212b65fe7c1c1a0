#pragma once
#include "audio/AudioSink.h"
#include "audio/WavHeader.h"
#include "platform/File.h"

#include <string_view>
#include <vector>

namespace kav {

// Writes 16-bit PCM WAV with a fixed 46-byte header. While it is open both sizes in the
// header read 0xFFFFFFFF; they get their real values when the writer is destroyed. A
// start frame above 0 keeps that much of an existing file and writes on from there, so a
// take can be recorded again from a point inside it. Status placeholder when the file
// cannot be opened (writes then go nowhere).
class WavFileWriter final : public AudioSink {
public:
    static constexpr int kHeaderBytes = int(kWavPcmHeaderWithExtraSizeBytes);

    WavFileWriter(std::string_view path, int32_t sampleRate, int channels, int64_t startFrame);
    ~WavFileWriter() override;

    void write(std::span<const Sample> in) override;
    // Cuts the file after `frames` frames when that is not beyond what was written.
    void truncate(int64_t frames) override;

private:
    void writeHeader(uint32_t dataBytes, bool open);
    void cutAt(int64_t frames);

    platform::File file_;
    int blockBytes_;
    std::vector<uint8_t> buffer_;
};

} // namespace kav
