#pragma once
// The play history beside the logs: one CSV file per local day in the Logs folder,
// "Play History 20yy-mm-dd.csv", with a row per item and zone pair: what it was, when it
// became audible there (from the output's frame clock), when it was due for a timed item,
// how long it was heard and how it ended. Each row is appended with one write and synced,
// so a power cut loses at most the row being written; a torn row is passed over on reading.
#include "core/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kPlayHistory = "Play History";
inline constexpr std::string_view kPlayHistoryHeader =
    "item,kind,zone pair,device,audible,scheduled,seconds,end,reason";

struct PlayRow {
    std::string item;      // display name
    std::string kind;      // "music", "announcement" or "remote"
    int pair = 0;          // zone pair, from 1
    int32_t device = 0;    // device index + 1
    int64_t audibleMs = 0; // ms since 1970; 0: never heard
    Moment scheduled = 0;  // the exact time of a timed item, else 0
    int64_t playedMs = 0;
    std::string end;    // "complete", "cut", "skipped", "stopped" or "failed"
    std::string reason; // why it failed
    bool operator==(const PlayRow&) const = default;
};

// "<logsFolder>/Play History <date>.csv" for the local date of `day`.
std::string playHistoryPath(std::string_view logsFolder, Moment day);
// One CSV line (no line break) of a row, times in local time to the millisecond.
std::string playRowLine(const PlayRow& row);
// Appends the row to the file of the local day of `day`, made with its header line when
// new; false when it cannot be written (playback goes on).
bool appendPlayRow(std::string_view logsFolder, Moment day, const PlayRow& row);
// The rows of a history file's text; the header, torn and malformed lines are passed over.
std::vector<PlayRow> readPlayHistory(std::string_view text);

} // namespace kav
