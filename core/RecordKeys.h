#pragma once
// Every key of an item record (<name>.raf), with its section, type and default; the record
// getters and setters of core/ItemRecord.h read and write through these.
#include "core/IniKey.h"
#include "core/ItemDate.h"

#include <string_view>

namespace kav {

// Milliseconds, written "h:mm:ss.mmm".
struct MsKey {
    std::string_view section, name;
    int32_t fallback = 0;
    std::string_view suffix = {};
};
// A moment, written "DD/MM/YY-HH:MM:SS" (with "YY" for a yearly date).
struct DateKey {
    std::string_view section, name;
    Moment fallback = kDateNotSet;
    std::string_view suffix = {};
};

inline int32_t keyValue(std::string_view f, const MsKey& k, std::string_view n) {
    return iniGetMs(f, k.section, n, k.fallback);
}
inline Moment keyValue(std::string_view f, const DateKey& k, std::string_view n) {
    return iniGetDate(f, k.section, n, k.fallback);
}
inline bool setKeyValue(std::string_view f, const MsKey& k, std::string_view n, int32_t ms) {
    return iniSetMs(f, k.section, n, ms);
}
inline bool setKeyValue(std::string_view f, const DateKey& k, std::string_view n, Moment d) {
    return iniSetDate(f, k.section, n, d);
}

namespace record {

inline constexpr std::string_view kRaf = "raf";
inline constexpr std::string_view kAlc = "alc";
inline constexpr std::string_view kScheduling = "scheduling";
inline constexpr std::string_view kAnn = "ann";
inline constexpr std::string_view kAutoplay = "autoplay";
inline constexpr std::string_view kMusic = "music";

// --- section raf ---
inline constexpr IntKey rotationRate{kRaf, "rotationrate", 100};
inline constexpr MsKey cueIn{kRaf, "cuein", 0};
inline constexpr MsKey cueOut{kRaf, "cueout", 0};
// 0 WAV, 1 MP3, 2 .nac.
inline constexpr IntKey audioType{kRaf, "audiotype", 0};
inline constexpr DateKey audioUpdate{kRaf, "audioupdate", kDateNotSet};
// --- section alc ---
inline constexpr DbKey level{kAlc, "level", 0};
// --- section scheduling ---
inline constexpr DateKey commence{kScheduling, "commence", kDateNotSet};
inline constexpr DateKey expire{kScheduling, "expire", kDateNotSet};
inline constexpr TimeKey timeStart{kScheduling, "timestart", 0};
inline constexpr TimeKey timeEnd{kScheduling, "timeend", 86400};
inline constexpr IntKey daysOfWeek{kScheduling, "daysofweek", 127};
// --- section ann ---
inline constexpr IntKey annOrder{kAnn, "order", -1};
inline constexpr BoolKey manualPlay{kAnn, "manualplay", true};
inline constexpr BoolKey confirmPlay{kAnn, "confirmplay", false};
inline constexpr IntKey zones{kAnn, "zones", 65535};
// Made on this machine (not delivered by the supplier).
inline constexpr BoolKey user{kAnn, "user", true};
inline constexpr IntKey wefFileId{kAnn, "weffileid", 0};
inline constexpr IntKey wefFileDur{kAnn, "weffiledur", 0};
// --- section autoplay ---
inline constexpr BoolKey sequence{kAutoplay, "sequence", true};
inline constexpr BoolKey exactTime{kAutoplay, "exacttime", false};
inline constexpr IntKey autoplayCount{kAutoplay, "autoplaycount", 0};
inline constexpr TimeKey autoplayTime{kAutoplay, "autoplay", 12 * 3600, "time"};
// --- section music ---
inline constexpr IntKey musicOrder{kMusic, "order", -1};
inline constexpr DateKey firstLoad{kMusic, "firstload", kDateNotSet};
inline constexpr DateKey playDate{kMusic, "playdate", kDateNotSet};
inline constexpr IntKey randomize{kMusic, "randomize", 30};
inline constexpr TextKey logText{kMusic, "logtext", ""};

} // namespace record
} // namespace kav
