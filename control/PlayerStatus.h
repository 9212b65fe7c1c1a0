#pragma once
// What a running player tells `kav-tool status` over its socket: the player state, what
// plays and comes next, the health of each output, the last update and the next exact-time
// announcement. Sent as text lines "key=value" after a first line "kavstatus=1"; each
// output's keys begin with "output.<n>.". Values hold no line breaks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct OutputStatus {
    int pair = 0;       // zone pair, from 1
    int32_t device = 0; // device index + 1 (0: the default device)
    bool open = false;
    std::string health; // "ok", "closed", "fault: <what>", "reopening: <what>"
    int faults = 0;
    int recoveries = 0;
    int reopens = 0;
    int64_t underruns = 0;
    int64_t framesPerSecond = -1; // -1: not measured yet
};

struct PlayerStatus {
    std::string instance;    // "" for the default player
    std::string state;       // "on", "off" or "suspended"
    std::string playing;     // display name of the item playing, "" when nothing plays
    std::string playingKind; // "music", "announcement" or ""
    int32_t remainingMs = 0;
    std::string next;      // the next entry of the playlist, "" when it is empty
    int64_t nextAt = 0;    // its exact time (seconds since 1970), 0 when it has none
    std::string nextExact; // the next announcement with an exact time in the library
    int64_t nextExactAt = 0;
    int64_t lastUpdate = 0;        // the last completed Internet update, 0 never
    int64_t lastUpdateAttempt = 0; // the last attempt, 0 never
    std::vector<OutputStatus> outputs;
};

std::string encodePlayerStatus(const PlayerStatus& status);
// Nothing when the text is not a status.
std::optional<PlayerStatus> decodePlayerStatus(std::string_view text);

// For people: a few aligned lines, times in local time.
std::string playerStatusText(const PlayerStatus& status);
// For scripts: one JSON object.
std::string playerStatusJson(const PlayerStatus& status);

} // namespace kav
