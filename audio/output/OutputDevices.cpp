/*
 * Maps the device numbers used by the rest of the system to the back end's own 0-based indices,
 * and turns a text setting into a back end. openOutputBackend reads the environment and the
 * setting through parsePcmBackend, settles on a kind and lets makePcmDeviceBackend build it.
 * Between calls nothing is kept but two process-wide flags that limit logging.
 */
#include "audio/output/OutputDevices.h"

#include "audio/output/WavPcmDeviceBackend.h"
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
    // Devices exist but the back end names no preferred one, so the first stands in.
    return d < 0 ? 0 : d;
}

int preferredInputDevice(platform::PcmDeviceBackend& backend, int setting) {
    if (setting > 0) return setting - 1;
    if (backend.inputDeviceCount() <= 0) return -1;
    const int d = backend.preferredInputDevice();
    return d < 0 ? 0 : d;
}

PcmBackendChoice parsePcmBackend(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text == "alsa") return {PcmBackendKind::alsa, {}};
    if (text == "null") return {PcmBackendKind::null, {}};
    // The size test rejects a bare "wav:", which would leave no directory; "wav:/tmp/x" gives
    // directory "/tmp/x".
    if (text.substr(0, 4) == "wav:" && text.size() > 4)
        return {PcmBackendKind::wav, std::string(text.substr(4))};
    return {};
}

std::unique_ptr<platform::PcmDeviceBackend> makePcmDeviceBackend(const PcmBackendChoice& choice) {
    switch (choice.kind) {
    case PcmBackendKind::alsa:
        return std::make_unique<platform::AlsaPcmDeviceBackend>();
    case PcmBackendKind::null:
        return std::make_unique<platform::NullPcmDeviceBackend>();
    case PcmBackendKind::wav:
        return std::make_unique<WavPcmDeviceBackend>(choice.directory);
    case PcmBackendKind::invalid:
        break;
    }
    return nullptr;
}

std::unique_ptr<platform::PcmDeviceBackend> openOutputBackend(std::string_view setting,
                                                              LogSink* log) {
    static std::atomic<bool> loggedBadName{false};
    static std::atomic<bool> loggedFallback{false};
    auto note = [log](std::atomic<bool>& once, const std::string& text) {
        // exchange returns the old value, so of several threads arriving together only one logs.
        // Without a log the flag stays clear, and a later call that has one can still report.
        if (log && !once.exchange(true)) log->systemLog(text);
    };

    PcmBackendChoice choice;
    const char* env = std::getenv("KAV_AUDIO");
    // The environment goes first. An unknown name there is noted and the setting still gets its
    // turn: KAV_AUDIO=foo with setting "null" gives the null back end.
    for (std::string_view text : {std::string_view(env ? env : ""), setting}) {
        if (text.empty()) continue;
        choice = parsePcmBackend(text);
        if (choice.kind != PcmBackendKind::invalid) break;
        note(loggedBadName, "Unknown sound output \"" + std::string(text) + "\", using ALSA");
    }
    if (choice.kind == PcmBackendKind::invalid) choice.kind = PcmBackendKind::alsa;
    // An explicit "alsa" falls back here too, not just the default.
    if (choice.kind == PcmBackendKind::alsa && !platform::alsaOutputAvailable()) {
        note(loggedFallback, "No sound card found, sound output is silent");
        return std::make_unique<platform::NullPcmDeviceBackend>();
    }
    return makePcmDeviceBackend(choice);
}

} // namespace kav
