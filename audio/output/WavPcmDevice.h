#pragma once
// Plays like the null device (silent, paced in real time) and writes every played sample,
// volume applied, to a 16-bit PCM WAV file, so that one can listen to exactly what a zone
// heard. The file is a WavPcmDeviceFile, which the back end keeps for the whole run: every
// open of the device continues it, with silence for the time the device was closed.
#include "audio/output/WavPcmDeviceFile.h"
#include "platform/QueuedPcmDevice.h"

#include <memory>
#include <string>

namespace kav {

class WavPcmDevice final : public platform::QueuedPcmDevice {
public:
    // Continues `file` at each open.
    explicit WavPcmDevice(std::shared_ptr<WavPcmDeviceFile> file);
    // A file of its own at `path` (ending in ".wav"), continued over this device's opens.
    explicit WavPcmDevice(std::string path);

    const std::string& path() const;
    // True when the file could not be created or written, or another device holds it;
    // playback goes on regardless.
    bool fileFailed() const;
};

} // namespace kav
