/*
 * Carries out one numbered command sent by another program and returns its result as an int32_t. A
 * gate comes first: unless the player has started and is not ending, the answer is 0, even to the
 * presence query. Commands that name an item pass a second gate, the name check, before a record
 * path is built from the name. Most commands answer 1 once passed on, while the queries return a
 * flag or a time in milliseconds.
 */
#include "control/RemoteCommands.h"

#include "control/CommandTarget.h"
#include "control/PlayerController.h"
#include "core/ItemFiles.h"
#include "playback/PlaylistEntry.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace kav {
namespace {

// A remote command names an item of the library: a file name, never a path.
bool isItemName(std::string_view name) {
    // With separators and dot names refused, the joined path cannot leave the folder it is joined
    // to. "a/b.wav" and ".." fail here, "news..wav" passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

int32_t runRemoteCommand(PlayerController& player, int code,
                         const std::optional<std::string>& name) {
    if (!player.started() || player.ended()) return 0;
    // Dereferences the optional name, so it may be called only after the check of named.
    auto record = [&](bool music) {
        const InstancePaths& paths = player.paths();
        const std::string& folder = music ? paths.musicFolder : paths.announcementsFolder;
        return itemRecordPath(folder, name->substr(0, kRemoteNameMaxChars));
    };
    // The check sees the same cut name that record uses, so characters past the limit play no part
    // in either.
    const bool named = name && isItemName(name->substr(0, kRemoteNameMaxChars));
    switch (code) {
    case kRemotePresence:
        return 1;
    case kRemoteShowWindow:
        player.showMainWindow();
        return 1;
    case kRemoteHideWindow:
        player.hideMainWindow();
        return 1;
    case kRemoteExit:
        // The sender gets its answer before the program ends.
        player.endProgramLater();
        return 1;
    case kRemoteStart:
        player.startPlayer();
        return 1;
    case kRemoteStop:
        player.stopPlayer();
        return 1;
    case kRemoteSkip:
        player.skipCurrent();
        return 1;
    case kRemoteMicPageOn:
        player.micPageOn();
        return 1;
    case kRemoteMicPageOff:
        player.micPageOff();
        return 1;
    case kRemotePlayNow:
        if (!named) return 0;
        player.playNow(record(false));
        return 1;
    case kRemotePlayNext:
        if (!named) return 0;
        // Index 0 is the top of the list, so of two such commands in a row the later one stands
        // first.
        player.playlist().insertEntry(makeItemEntry(kCategoryAnnouncement, record(false), 0), 0);
        return 1;
    case kRemoteAddAnnouncement:
        if (!named) return 0;
        player.playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, record(false), 0));
        return 1;
    case kRemoteAddMusic:
        if (!named) return 0;
        player.playlist().appendEntry(makeItemEntry(kCategoryMusic, record(true), 0));
        return 1;
    case kRemoteIsStopped:
        return player.playerStopped() ? 1 : 0;
    case kRemoteRemainingMs:
        return player.engine().remainingMs();
    case kRemoteTotalMs:
        // Thirty queued days are 2,592,000,000 ms, more than an int32_t holds, and are answered as
        // 2,147,483,647 instead of wrapping to a negative time.
        return int32_t(
            std::clamp<int64_t>(player.playlist().totalQueuedMs(), INT32_MIN, INT32_MAX));
    default:
        return 0;
    }
}

} // namespace kav
