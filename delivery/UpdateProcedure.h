#pragma once
// One automatic Internet update: log on to the supplier's FTP server, fetch the customer's
// announcement file and the music folder with its index when their server time stamps
// changed (or always, with `redownloadfiles`), and apply them through the host. The
// settings (section ftp) are read when the run starts; `wefdate` and `kavdate` are
// written only after what they stand for was applied in full.
#include "core/JobProgress.h"
#include "delivery/UpdateHost.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kav {

struct UpdateSetup {
    std::string settingsFile;
    // Where the files are fetched to; it is emptied at the start of each run.
    std::string downloadFolder;
    // The pauses that let a watcher read each step; off for tools and tests.
    bool pauses = true;
    int connectTimeoutMs = 30'000;
    int idleTimeoutMs = 60'000;
};

// Waits up to `ms` unless a stop comes first; true when a stop was requested.
using UpdatePause = std::function<bool(int64_t ms)>;

// Runs the procedure; kUpdateDone when it ran to its end (also when nothing was new),
// kUpdateStopped when a stop ended it, kUpdateFailed when it failed or something fetched
// could not be applied. `pause` is used only when setup.pauses is set.
int runDownloadProcedure(const UpdateSetup& setup, UpdateHost& host, JobProgress& progress,
                         const UpdatePause& pause);

// The customer's file names.
std::string announcementFileName(int32_t customer); // "pa<n>.wef"
std::string musicIndexFileName(int32_t customer);   // "midx<n>.txt"

// The music folder named by the index pointer: its first line, of at most 259 bytes.
std::string musicFolderName(std::string_view pointerText);

} // namespace kav
