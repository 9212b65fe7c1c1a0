/*
 * Builds the initial disc record from a table of contents, one numbered entry per track with a
 * placeholder title.
 */
#include "create/CdInfo.h"

#include <cstdio>

namespace kav {

std::string defaultTrackTitle(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "Track %.2d", number);
    return text;
}

CdInfo CdInfo::fromToc(const CdToc& toc, int drive) {
    CdInfo info;
    info.drive = drive;
    for (int i = 0; i < toc.tracks(); ++i) {
        CdTrack t;
        t.number = i + 1;
        t.seconds = toc.trackSeconds(i);
        t.startLba = toc.lba[size_t(i)];
        // lba has one entry more than there are tracks, so i + 1 is valid even for the last track.
        t.endLba = toc.lba[size_t(i) + 1];
        t.title = defaultTrackTitle(t.number);
        t.data = toc.data[size_t(i)];
        info.tracks.push_back(std::move(t));
    }
    return info;
}

} // namespace kav
