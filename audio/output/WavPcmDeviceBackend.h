#pragma once
// The null back end whose outputs also write what they play to WAV files in a folder, one
// file per device for the whole run.
#include "platform/NullPcmDeviceBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kav {

class WavPcmDeviceFile;

class WavPcmDeviceBackend final : public platform::NullPcmDeviceBackend {
public:
    explicit WavPcmDeviceBackend(std::string directory);

    std::string_view kind() const override { return "wav"; }
    std::string outputDeviceName(int index) override;
    std::shared_ptr<platform::PcmDevice> makeOutputDevice(int index) override;

    // The file an output device writes ("deviceN.wav", N = index + 1 as the players
    // number devices, 0 for the default device). One file per device for the whole life
    // of the back end: every open continues it.
    std::string wavPath(int index) const;

private:
    const std::string directory_;
    std::mutex mutex_;
    std::map<int, std::shared_ptr<WavPcmDeviceFile>> files_;
};

} // namespace kav
