#pragma once
// What the pack loaders need of the player whose library they change: the player stopped
// around deletions, an item taken out of the playlist and the ingest queue, added audio
// queued for processing, room made by automatic deletion, and the System Log. A running
// player, a library on its own (kav-tool) and the tests each give one.
#include "core/Clock.h"
#include "core/JobProgress.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace kav {

class PackHost {
public:
    virtual ~PackHost() = default;

    // Before items are deleted: a running player stops and is marked suspended.
    virtual void suspendPlayer() = 0;
    // Afterwards: a player that was suspended starts again.
    virtual void resumePlayer() = 0;
    // Removes every playlist entry of the record (case ignored).
    virtual void removeFromPlaylist(std::string_view record) = 0;
    // Takes the record out of the ingest queue; true when it was queued.
    virtual bool removeFromQueue(std::string_view record) = 0;
    // Queues the record for the level scan and MP3 conversion.
    virtual bool queueForProcessing(std::string_view record) = 0;
    // One pass of automatic deletion, which may remove an expired or surplus item.
    virtual void autoDeletePass() = 0;
    virtual void systemLog(std::string_view text) = 0;
    virtual const Clock& clock() const = 0;
    // Waits while an audio file is held open; a window keeps itself responsive here.
    virtual void pause(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// One load: the library it changes, the player around it and the progress it reports to.
struct PackLoad {
    std::string musicFolder;
    std::string announcementsFolder;
    PackHost& host;
    JobProgress& progress;
};

// Results of the loaders.
inline constexpr int kPackLoaded = 0;
inline constexpr int kPackStopped = 1;
inline constexpr int kPackFailed = 2;

} // namespace kav
