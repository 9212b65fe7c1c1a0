#include "audio/output/OutputDevices.h"

#include "platform/NullPcmDeviceBackend.h"
#include "platform/alsa/AlsaPcmDeviceBackend.h"

#include <atomic>
#include <cstdlib>

namespace kav {

int outputDeviceCount(platform::PcmDeviceBackend& backend) {
    return backend.outputDeviceCount() + 1;
}

std::string outputDeviceName(platform::PcmDeviceBackend& backend, int k) {
    if (k == 0) return std::string(kDefaultSoundOut);
    return k > 0 ? backend.outputDeviceName(k - 1) : std::string();
}

int preferredOutputDevice(platform::PcmDeviceBackend& backend) {
    if (backend.outputDeviceCount() <= 0) return -1;
    const int d = backend.preferredOutputDevice();
    return d < 0 ? 0 : d;
}

int preferredInputDevice(platform::PcmDeviceBackend& backend, int setting) {
    if (setting > 0) return setting - 1;
    if (backend.inputDeviceCount() <= 0) return -1;
    const int d = backend.preferredInputDevice();
    return d < 0 ? 0 : d;
}

std::unique_ptr<platform::PcmDeviceBackend> openOutputBackend(std::string_view setting,
                                                              LogSink* log) {
    static std::atomic<bool> loggedBadName{false};
    static std::atomic<bool> loggedFallback{false};
    auto note = [log](std::atomic<bool>& once, const std::string& text) {
        if (log && !once.exchange(true)) log->systemLog(text);
    };

    platform::PcmBackendChoice choice;
    const char* env = std::getenv("KAV_AUDIO");
    for (std::string_view text : {std::string_view(env ? env : ""), setting}) {
        if (text.empty()) continue;
        choice = platform::parsePcmBackend(text);
        if (choice.kind != platform::PcmBackendKind::invalid) break;
        note(loggedBadName, "Unknown sound output \"" + std::string(text) + "\", using ALSA");
    }
    if (choice.kind == platform::PcmBackendKind::invalid)
        choice.kind = platform::PcmBackendKind::alsa;
    if (choice.kind == platform::PcmBackendKind::alsa && !platform::alsaOutputAvailable()) {
        note(loggedFallback, "No sound card found, sound output is silent");
        return std::make_unique<platform::NullPcmDeviceBackend>();
    }
    return platform::makePcmDeviceBackend(choice);
}

} // namespace kav
