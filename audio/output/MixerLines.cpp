/*
 * Lists, names and sets the lines of a device's playback and record mixers. Nothing is kept
 * between calls: each one checks its indexes, opens the mixer afresh and drops it on return. An
 * index out of range below zero or a mixer that does not open ends in an empty result, 0 or false,
 * and decibels pass through mixerLevel on their way to the card.
 */
#include "audio/output/MixerLines.h"

#include "audio/output/DeviceVolumes.h"

#include <algorithm>

namespace kav {

int listOutputLines(platform::PcmDeviceBackend& backend, int device) {
    if (device < 0) return 0;
    auto mixer = backend.openOutputMixer(device);
    return mixer ? std::clamp(mixer->outputLineCount(), 0, 127) : 0;
}

std::string outputLineName(platform::PcmDeviceBackend& backend, int device, int line) {
    if (device < 0 || line < 0) return {};
    auto mixer = backend.openOutputMixer(device);
    return mixer ? mixer->outputLineName(line) : std::string();
}

// Reads the count and the names from one open mixer. A mixer that opens but reports no lines also
// ends in the placeholder, so the list has at least one entry.
std::vector<std::string> outputLineChoices(platform::PcmDeviceBackend& backend, int device) {
    std::vector<std::string> names;
    if (device >= 0) {
        if (auto mixer = backend.openOutputMixer(device)) {
            const int n = std::clamp(mixer->outputLineCount(), 0, 127);
            for (int i = 0; i < n; ++i) names.push_back(mixer->outputLineName(i));
        }
    }
    if (names.empty()) names.emplace_back(kNoChannelsFound);
    return names;
}

bool setOutputLineVolume(platform::PcmDeviceBackend& backend, int device, int line, Db db) {
    if (device < 0 || line < 0) return false;
    auto mixer = backend.openOutputMixer(device);
    return mixer && mixer->setOutputLine(line, mixerLevel(db));
}

int recordLineCount(platform::PcmDeviceBackend& backend, int device) {
    if (device < 0) return 0;
    auto mixer = backend.openInputMixer(device);
    return mixer ? std::clamp(mixer->recordLineCount(), 0, 127) : 0;
}

std::string recordLineName(platform::PcmDeviceBackend& backend, int device, int line) {
    // Tested before the device, so a negative line yields this name even when the device is
    // negative too.
    if (line < 0) return std::string(kRecordMixerName);
    if (device < 0) return {};
    auto mixer = backend.openInputMixer(device);
    return mixer ? mixer->recordLineName(line) : std::string();
}

bool selectRecordLine(platform::PcmDeviceBackend& backend, int device, int line, Db db) {
    if (device < 0 || line < 0) return false;
    auto mixer = backend.openInputMixer(device);
    return mixer && mixer->selectRecordLine(line, mixerLevel(db));
}

} // namespace kav
