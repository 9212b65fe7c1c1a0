#pragma once
// Plays like NullPcmDevice and writes every played sample, volume applied, to a 16-bit PCM
// WAV file, so that one can listen to exactly what a zone heard. The header's sizes are
// brought up to date about once a second, so the file stays readable if the process dies.
// Past 4 GB of data the file is continued in "<name>-2.wav", "<name>-3.wav", ...
#include "platform/File.h"
#include "platform/NullPcmDevice.h"

#include <array>
#include <string>

namespace kav::platform {

class WavPcmDevice final : public NullPcmDevice {
public:
    // `path` ends in ".wav"; it is created (or emptied) by each open.
    explicit WavPcmDevice(std::string path);
    ~WavPcmDevice() override;

    const std::string& path() const { return path_; }
    // True when the file could not be created or written; playback goes on regardless.
    bool fileFailed() const { return failed_.load(std::memory_order_relaxed); }

protected:
    PcmResult onOpen(const PcmFormat& format) override;
    bool wantsSamples() const override { return true; }
    void onPlayed(std::span<const int16_t> samples) override;
    void onClose() override;

private:
    bool startFile();
    void updateHeader();

    std::string path_;
    PcmFormat format_;
    File file_;
    int part_ = 1;
    uint32_t dataBytes_ = 0;
    uint32_t bytesSinceUpdate_ = 0;
    std::atomic<bool> failed_{false};
};

// The 44-byte header of a 16-bit PCM WAV file holding `dataBytes` bytes of samples.
std::array<std::byte, 44> wavPcmHeader(int32_t sampleRate, int channels, uint32_t dataBytes);

} // namespace kav::platform
