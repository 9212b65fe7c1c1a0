#pragma once
// The values of the registry branch that recording, previewing and CD ripping keep
// (sections Recorder, Player and Settings).
#include "core/Db.h"
#include "core/Registry.h"

#include <string_view>

namespace kav {

inline constexpr std::string_view kRecorderSection = "Recorder";
inline constexpr std::string_view kPlayerSection = "Player";
inline constexpr std::string_view kSettingsSection = "Settings";

struct RecorderSettings {
    int device = 0;   // 0 the default input, n the input device n - 1
    int channel = -1; // input line; -1 leaves the mixer alone
    Db volume = 0;
    bool autostart = true;
    bool autotrim = true;
    bool vor = false;
    Db threshold = -24; // edited in -40..-6
};
RecorderSettings readRecorderSettings(const RegistryBranch& branch);
// The input choice (Device, Channel, Volume) and the advanced options are written apart,
// as the dialogs that change them do.
void writeRecorderInput(const RegistryBranch& branch, const RecorderSettings& s);
void writeRecorderOptions(const RegistryBranch& branch, const RecorderSettings& s);

struct PreviewSettings {
    int device = 0; // combo index: 0 the default device, k the device k - 1
    Db volume = 0;
};
PreviewSettings readPreviewSettings(const RegistryBranch& branch);
void writePreviewSettings(const RegistryBranch& branch, const PreviewSettings& s);

int readCdDrive(const RegistryBranch& branch);
void writeCdDrive(const RegistryBranch& branch, int drive);

} // namespace kav
