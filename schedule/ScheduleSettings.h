#pragma once
// The keys of section "settings" that scheduling reads, with their defaults.
#include "core/Ini.h"

#include <cstdint>
#include <string_view>

namespace kav {

inline bool sequenceOn(std::string_view settingsFile) {
    return iniGetBool(settingsFile, "settings", "sequence", true);
}
inline int32_t sequenceIntervalSecs(std::string_view settingsFile) {
    return iniGetInt(settingsFile, "settings", "sequenceintervalsecs", 30);
}
inline bool autoSelectMusicOn(std::string_view settingsFile) {
    return iniGetBool(settingsFile, "settings", "autoselectmusic", true);
}

// Auto-delete rules: mode 0 "MB below", 1 "Tracks above", anything else disables the rule.
inline int32_t autoDelExpiredMode(std::string_view settingsFile) {
    return iniGetInt(settingsFile, "settings", "autodelexpiredmode", 0);
}
inline int32_t autoDelExpiredValue(std::string_view settingsFile) {
    return iniGetInt(settingsFile, "settings", "autodelexpiredvalue", 100);
}
inline int32_t autoDelOldestMode(std::string_view settingsFile) {
    return iniGetInt(settingsFile, "settings", "autodeloldestmode", 0);
}
inline int32_t autoDelOldestValue(std::string_view settingsFile) {
    return iniGetInt(settingsFile, "settings", "autodeloldestvalue", 50);
}

} // namespace kav
