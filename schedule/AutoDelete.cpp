/*
 * One step reads both rules afresh from the settings and tries them in turn: expired items first,
 * the oldest track after. Both rules are measured on the Music folder alone, though the expired
 * one may also remove an announcement. Once a deletion is tried, its result ends the step, so the
 * second rule is reached only when the first does not hold or finds nothing expired.
 */
#include "schedule/AutoDelete.h"
#include "core/SettingKeys.h"

#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "platform/DiskSpace.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kav {
namespace {

// A failed query counts as this much space, so a threshold of up to 16384 MB deletes nothing
// because of it.
constexpr int64_t kUnknownFreeMb = 16384;
constexpr int64_t kMaxFreeMb = 4194303;
// The oldest-track rule needs more records than this, so with a threshold of 5 tracks it still
// stops at 10.
constexpr int kKeepAtLeast = 10;

// The two rules of section "settings", each a mode and a threshold.
struct Rule {
    int mode;
    int value;
};
Rule expiredRule(std::string_view settings) {
    return {readKey(settings, setting::autoDelExpiredMode),
            readKey(settings, setting::autoDelExpiredValue)};
}
Rule oldestRule(std::string_view settings) {
    return {readKey(settings, setting::autoDelOldestMode),
            readKey(settings, setting::autoDelOldestValue)};
}

int64_t recordCount(std::string_view folder) {
    int64_t n = 0;
    for ([[maybe_unused]] const std::string& record : LibraryScan(folder)) ++n;
    return n;
}

// The first record of the folder whose expiry is a full date not after `t`.
std::optional<std::string> firstExpired(std::string_view folder, Moment t) {
    for (const std::string& record : LibraryScan(folder)) {
        const Moment expire = itemExpire(record);
        // Yearly dates come round again and never count as expired; a full date equal to `t`
        // already does.
        if (expire != kDateNotSet && !isYearlyDate(expire) && expire <= t) return record;
    }
    return std::nullopt;
}

bool deleteLogged(std::string record, std::string_view what, LogSink& log) {
    // Logged before the attempt, so the entry is there even when the deletion fails.
    log.systemLog(std::string(what) + record);
    return deleteItem(record);
}

} // namespace

int64_t freeSpaceMb(std::string_view folder) {
    const std::optional<uint64_t> bytes = platform::freeBytesAvailable(folder);
    if (!bytes) return kUnknownFreeMb;
    return std::min<uint64_t>(*bytes / 1024 / 1024, kMaxFreeMb);
}

bool autoDeleteRuleHolds(std::string_view musicFolder, int mode, int value) {
    switch (mode) {
    case kAutoDeleteMbBelow:
        return freeSpaceMb(musicFolder) < value;
    case kAutoDeleteTracksAbove:
        return recordCount(musicFolder) > value;
    default:
        return false;
    }
}

bool autoDelete(const ScheduleContext& ctx, LogSink& log) {
    const Rule expired = expiredRule(ctx.settingsFile);
    if (autoDeleteRuleHolds(ctx.musicFolder, expired.mode, expired.value)) {
        const Moment t = ctx.clock.now();
        if (auto record = firstExpired(ctx.musicFolder, t))
            return deleteLogged(*record, "Autodelete Expired Music Track: ", log);
        if (auto record = firstExpired(ctx.announcementsFolder, t))
            return deleteLogged(*record, "Autodelete Expired Announcement: ", log);
    }

    const Rule oldestTrack = oldestRule(ctx.settingsFile);
    if (autoDeleteRuleHolds(ctx.musicFolder, oldestTrack.mode, oldestTrack.value)) {
        int64_t count = 0;
        std::string oldest;
        Moment oldestFirstLoad = 0;
        for (const std::string& record : LibraryScan(ctx.musicFolder)) {
            ++count;
            Moment firstLoad = musicFirstLoad(record);
            // A track without a first-load date gets the present moment, written to its record. It
            // ranks as new now and ages from here on, instead of being taken for the oldest.
            if (firstLoad == kDateNotSet) {
                firstLoad = ctx.clock.now();
                setMusicFirstLoad(record, firstLoad);
            }
            // Strictly less, so of several tracks with the same date the first one met is chosen.
            if (oldest.empty() || firstLoad < oldestFirstLoad) {
                oldest = record;
                oldestFirstLoad = firstLoad;
            }
        }
        if (!oldest.empty() && count > kKeepAtLeast) {
            // Its playlist entries go before the file does, so none is left naming a deleted
            // track.
            ctx.playlist.removeAllByPath(oldest);
            // The engine holds the track it is playing open; that one stays.
            if (!itemAudioInUse(oldest))
                return deleteLogged(oldest, "Autodelete Oldest Music Track: ", log);
        }
    }
    return false;
}

} // namespace kav
