/*
 * Picks the notices that apply to a disc just read and formats track lengths.
 */
#include "create/CdMessages.h"

#include <cstdio>

namespace kav {

std::vector<std::string_view> cdDiscMessages(const CdDiscRead& read) {
    std::vector<std::string_view> m;
    // The front() calls below need at least one track, so an empty list leaves early.
    if (read.result != kCdDone || read.info.tracks.empty()) return m;
    if (read.info.tracks.front().data) m.push_back(kNotAudioCd);
    if (read.lookup == CddbOutcome::noMatch) m.push_back(kNoCddbMatch);
    if (read.lookedUp && read.info.tracks.front().title == defaultTrackTitle(1))
        m.push_back(kCddbFailed);
    return m;
}

std::string cdDurationText(int seconds) {
    char text[24];
    // 75 gives "1:15" and 3605 gives "60:05": minutes aren't split into hours.
    std::snprintf(text, sizeof text, "%d:%.2d", seconds / 60, seconds % 60);
    return text;
}

} // namespace kav
