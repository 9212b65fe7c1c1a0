/*
 * Takes an item out of use in steps that note what they changed, and reverses just what was noted.
 * A stop during the wait leaves the changes in place, so the caller must hand the notes to
 * undoRelease to get the item back.
 */
#include "delivery/packs/ReleaseItem.h"

#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/RecordKeys.h"

#include <filesystem>

namespace kav {

bool waitForAudioClose(std::string_view record, const PackLoad& load, int64_t waitLimitMs) {
    int64_t waited = 0;
    bool told = false;
    while (itemAudioInUse(record)) {
        if (!told) {
            load.progress.setStep(kWaitForAudioStep);
            told = true;
        }
        if (load.progress.stopRequested()) return true;
        // False means closed or timed out alike. The limit counts pauses, not clock time: 30'000
        // ms in steps of 200 is 150 pauses.
        if (waited >= waitLimitMs) return false;
        load.host.pause(kAudioCloseStepMs);
        waited += kAudioCloseStepMs;
    }
    return false;
}

bool releaseItem(std::string_view record, const PackLoad& load, ReleasedItem* undo,
                 int64_t waitLimitMs) {
    ReleasedItem local;
    ReleasedItem& r = undo ? *undo : local;
    r = ReleasedItem();
    r.record = std::string(record);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(r.record), ec)) {
        // Read before the write below replaces the value undoRelease needs.
        r.oldExpire = iniGetRaw(r.record, record::expire.section, record::expire.name);
        r.expireWritten = writeKey(r.record, record::expire, kReleasedExpire);
    }
    // Follows the expiry write, so a scheduler does not pick the item again once it has left the
    // playlist.
    load.host.removeFromPlaylist(r.record);
    r.wasQueued = load.host.removeFromQueue(r.record);
    const bool stopped = waitForAudioClose(r.record, load, waitLimitMs);
    if (!stopped) iniFlush(r.record);
    return stopped;
}

void undoRelease(const ReleasedItem& released, const PackLoad& load) {
    if (released.expireWritten) {
        if (released.oldExpire)
            iniSetString(released.record, record::expire.section, record::expire.name,
                         *released.oldExpire);
        else
            iniDeleteKey(released.record, record::expire.section, record::expire.name);
    }
    if (released.wasQueued) load.host.queueForProcessing(released.record);
}

} // namespace kav
