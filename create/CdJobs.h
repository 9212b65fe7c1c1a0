#pragma once
// The jobs that reach a CD drive, each under a progress window: reading the table of
// contents, reading a disc with its lookup, ripping one track into a sink. Results: 0
// done, 1 stopped by the user, 2 failed.
#include "audio/AudioSink.h"
#include "create/CddbLookup.h"
#include "create/CdInfo.h"
#include "core/JobProgress.h"

#include <optional>
#include <string>
#include <string_view>

namespace kav {

enum CdJobResult : int { kCdDone = 0, kCdStopped = 1, kCdFailed = 2 };

// The first request of a rip is short so that the bar moves early.
inline constexpr int kRipFirstSectors = 13;
inline constexpr int kRipSectors = 27;

struct CdTocRead {
    int result = kCdFailed;
    std::optional<CdToc> toc;
    std::string error; // why it failed, for kav-tool and the log
};
// Opens the drive and reads its table of contents.
CdTocRead readCdToc(std::string_view drivePath);

struct CdDiscRead {
    int result = kCdFailed;
    CdInfo info;
    std::optional<CdToc> toc;
    CddbOutcome lookup = CddbOutcome::failed;
    bool lookedUp = false; // a server was asked
    std::string error;
};
// Reads the disc in the drive and, with a server, looks it up; a failed lookup leaves the
// default titles and the read still succeeds.
CdDiscRead readDisc(std::string_view drivePath, int driveIndex,
                    const std::optional<CddbServer>& server, JobProgress& progress);

// Rips track `track` (0-based) into the sink, through the channel and rate converters
// when the sink is not 44100 Hz stereo. The fraction follows the sectors read; a stop
// ends ripping after the data in hand is written (result 1).
int ripTrack(std::string_view drivePath, int track, SinkRef sink, JobProgress& progress,
             std::string* error = nullptr);

} // namespace kav
