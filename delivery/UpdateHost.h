#pragma once
// What the download procedure needs from the player around it: the two pack loaders,
// the player's suspend and resume around each load, one auto-delete step before each
// file fetched into the music folder, and the System Log. The procedure calls all of it
// on its own thread.
#include "core/JobProgress.h"
#include "core/LogSink.h"

#include <string>

namespace kav {

// Results of the loaders and of the procedure: done, stopped, failed (or refused).
inline constexpr int kUpdateDone = 0;
inline constexpr int kUpdateStopped = 1;
inline constexpr int kUpdateFailed = 2;

class UpdateHost : public LogSink {
public:
    // The packed announcement file ".wef" into the Announcements library.
    virtual int loadAnnouncementPack(const std::string& path, JobProgress& progress) = 0;
    // The packed KAV index and the files beside it into the libraries.
    virtual int loadKavPack(const std::string& indexPath, JobProgress& progress) = 0;
    virtual void suspendPlayer() {}
    virtual void resumePlayer() {}
    virtual void autoDeleteStep() {}
};

} // namespace kav
