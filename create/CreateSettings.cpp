/*
 * Carries the recorder, preview and CD drive values between their structs and a registry branch.
 * Numbers are forced into range on reading, while writing stores them as given.
 */
#include "create/CreateSettings.h"

#include <algorithm>

namespace kav {

RecorderSettings readRecorderSettings(const RegistryBranch& b) {
    // Left untouched as the source of the fallbacks, so a default is changed in the struct's
    // initialisers alone.
    RecorderSettings d;
    RecorderSettings s;
    s.device = std::max(0, regGetInt(b, kRecorderSection, "Device", d.device));
    // Anything below -1 becomes -1, the value that leaves the mixer alone.
    s.channel = std::max(-1, regGetInt(b, kRecorderSection, "Channel", d.channel));
    s.volume = std::clamp(regGetInt(b, kRecorderSection, "Volume", d.volume), -127, 127);
    s.autostart = regGetBool(b, kRecorderSection, "Autostart", d.autostart);
    s.autotrim = regGetBool(b, kRecorderSection, "Autotrim", d.autotrim);
    s.vor = regGetBool(b, kRecorderSection, "Vor", d.vor);
    // A stored 0 is read as -6 and a stored -60 as -40.
    s.threshold = std::clamp(regGetInt(b, kRecorderSection, "Threshold", d.threshold), -40, -6);
    return s;
}

// Touches just these three names, so the options in the same section stay as stored.
void writeRecorderInput(const RegistryBranch& b, const RecorderSettings& s) {
    regSetInt(b, kRecorderSection, "Volume", s.volume);
    regSetInt(b, kRecorderSection, "Device", s.device);
    regSetInt(b, kRecorderSection, "Channel", s.channel);
}

void writeRecorderOptions(const RegistryBranch& b, const RecorderSettings& s) {
    regSetBool(b, kRecorderSection, "Autostart", s.autostart);
    regSetBool(b, kRecorderSection, "Autotrim", s.autotrim);
    regSetBool(b, kRecorderSection, "Vor", s.vor);
    regSetInt(b, kRecorderSection, "Threshold", s.threshold);
}

PreviewSettings readPreviewSettings(const RegistryBranch& b) {
    PreviewSettings s;
    s.device = std::max(0, regGetInt(b, kPlayerSection, "Device", 0));
    // The player's volume is stored as "VolumeDB", the recorder's as "Volume"; reader and writer
    // must use the same name.
    s.volume = std::clamp(regGetInt(b, kPlayerSection, "VolumeDB", 0), -127, 127);
    return s;
}

void writePreviewSettings(const RegistryBranch& b, const PreviewSettings& s) {
    regSetInt(b, kPlayerSection, "Device", s.device);
    regSetInt(b, kPlayerSection, "VolumeDB", s.volume);
}

int readCdDrive(const RegistryBranch& b) {
    return std::max(0, regGetInt(b, kSettingsSection, "Drive", 0));
}

void writeCdDrive(const RegistryBranch& b, int drive) {
    regSetInt(b, kSettingsSection, "Drive", drive);
}

} // namespace kav
