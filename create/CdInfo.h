#pragma once
// What is known of the disc in a drive: its table of contents and the names the disc
// lookup gave it.
#include "create/CdToc.h"

#include <string>
#include <vector>

namespace kav {

struct CdTrack {
    int number = 0; // 1-based
    int seconds = 0;
    int32_t startLba = 0, endLba = 0;
    std::string title; // "Track %.2d" until the lookup names it
    std::string extended;
    bool data = false;
};

struct CdInfo {
    int drive = 0;
    std::string title;
    std::string artist;
    std::string category;
    int year = 0;
    std::string extended;
    std::vector<CdTrack> tracks;

    // Default titles and lengths from the table of contents.
    static CdInfo fromToc(const CdToc& toc, int drive);
};

// "Track 07".
std::string defaultTrackTitle(int number);

} // namespace kav
