#pragma once
// Plays like NullPcmDevice and writes every played sample, volume applied, to a 16-bit PCM
// WAV file, so that one can listen to exactly what a zone heard. The file is a
// WavPcmDeviceFile, which the back end keeps for the whole run: every open of the device
// continues it, with silence for the time the device was closed.
#include "platform/NullPcmDevice.h"
#include "platform/WavPcmDeviceFile.h"

#include <memory>
#include <string>

namespace kav::platform {

class WavPcmDevice final : public NullPcmDevice {
public:
    // Continues `file` at each open.
    explicit WavPcmDevice(std::shared_ptr<WavPcmDeviceFile> file);
    // A file of its own at `path` (ending in ".wav"), continued over this device's opens.
    explicit WavPcmDevice(std::string path);
    ~WavPcmDevice() override;

    const std::string& path() const { return file_->path(); }
    // True when the file could not be created or written, or another device holds it;
    // playback goes on regardless.
    bool fileFailed() const { return file_->failed() || refused_.load(std::memory_order_relaxed); }

protected:
    PcmResult onOpen(const PcmFormat& format) override;
    bool wantsSamples() const override { return true; }
    void onPlayed(std::span<const int16_t> samples, SteadyClock::time_point start) override;
    void onClose() override;

private:
    std::shared_ptr<WavPcmDeviceFile> file_;
    std::atomic<bool> refused_{false};
};

} // namespace kav::platform
