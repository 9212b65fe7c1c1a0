#pragma once
// "Load" of the CD dialog: each selected track becomes a new library item, ripped into its
// WAV file and queued for processing. A track that fails or is stopped loses its item and
// ends the loading.
#include "core/Clock.h"
#include "core/JobProgress.h"

#include <functional>
#include <string>
#include <vector>

namespace kav {

struct CdLoadTrack {
    int row = 0;       // list row, 0-based: the track's number in the name is row + 1
    int track = 0;     // track index on the disc
    std::string title; // the row's text
};

struct CdLoadRequest {
    std::string folder;    // the library folder the items go to
    std::string drivePath;
    std::string cdName;    // the "CD Name" box
    std::vector<CdLoadTrack> tracks;
};

struct CdLoadHooks {
    // Runs one track's job (under a progress window titled "Load CD Track"); the job's
    // result comes back.
    std::function<int(const std::function<int(JobProgress&)>& job)> runJob;
    // The ingest queue's queueForProcessing.
    std::function<bool(const std::string& record)> queueForProcessing;
    // A track is in the library: its row is deselected.
    std::function<void(int row, const std::string& record)> loaded;
};

// "%s - %.2d - %s": CD name, row + 1, title.
std::string cdItemBaseName(std::string_view cdName, int row, std::string_view title);

// 0 when every track was loaded, else the result of the track that ended the loading (2
// also when no item could be made).
int loadCdTracks(const CdLoadRequest& request, const CdLoadHooks& hooks, const Clock& clock);

} // namespace kav
