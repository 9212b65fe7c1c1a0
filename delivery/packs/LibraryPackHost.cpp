/*
 * Serves a pack load on a library without a player. Each queue call reaches the ingest queue
 * through its path and keeps no queue object between calls, and the deletion pass runs against a
 * playlist that is always empty.
 */
#include "delivery/packs/LibraryPackHost.h"

#include "audio/ingest/IngestQueue.h"
#include "schedule/AutoDelete.h"

namespace kav {
namespace {

// No player runs here, so no playlist holds anything.
class NoPlaylist final : public PlaylistView {
public:
    int count() const override { return 0; }
    int64_t totalQueuedMs() const override { return 0; }
    bool append(const ScheduledEntry&) override { return false; }
    void removeAllByPath(std::string_view) override {}
};

} // namespace

// The paths are copied but the clock is kept by reference, so it must outlive this host.
LibraryPackHost::LibraryPackHost(const InstancePaths& paths, std::string queuePath,
                                 const Clock& clock)
    : paths_(paths), queuePath_(std::move(queuePath)), clock_(clock),
      log_(paths.logsFolder, clock) {}

bool LibraryPackHost::removeFromQueue(std::string_view record) {
    return IngestQueue(queuePath_).remove(record);
}

bool LibraryPackHost::queueForProcessing(std::string_view record) {
    const bool ok = IngestQueue(queuePath_).append(record);
    // Only a successful append counts; a later removeFromQueue does not lower the number.
    if (ok) ++queued_;
    return ok;
}

void LibraryPackHost::autoDeletePass() {
    NoPlaylist playlist;
    const ScheduleContext ctx{paths_.settingsFile,
                              paths_.announcementsFolder,
                              paths_.musicFolder,
                              clock_,
                              playlist,
                              nullptr};
    autoDelete(ctx, log_);
}

} // namespace kav
