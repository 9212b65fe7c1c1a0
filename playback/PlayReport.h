#pragma once
// The summary of a play history per announcement, for `kav-tool report`: how often and how
// long it was heard, in which zone pairs, how far from its exact times, and the plays it
// missed with their reasons.
#include "playback/PlayHistory.h"

#include <map>
#include <string>
#include <vector>

namespace kav {

struct AnnouncementReport {
    std::string item;
    int plays = 0;              // rows heard, over every zone pair
    int64_t audibleMs = 0;      // their heard time together
    std::vector<int> pairs;     // zone pairs it was heard in, ascending
    int timedPlays = 0;         // heard rows with an exact time
    int64_t medianOffsetMs = 0; // audible minus exact time, of the timed rows
    int64_t worstOffsetMs = 0;  // the one furthest from 0, with its sign
    int missed = 0;
    std::map<std::string, int> missedReasons;
};

// Announcements (and remote announcements) of `rows`, by name.
std::vector<AnnouncementReport> reportAnnouncements(const std::vector<PlayRow>& rows);

std::string reportText(const std::vector<AnnouncementReport>& report);
// "item,plays,audible seconds,zone pairs,timed plays,median offset ms,worst offset ms,
// missed,missed reasons" and a line per announcement.
std::string reportCsv(const std::vector<AnnouncementReport>& report);

} // namespace kav
