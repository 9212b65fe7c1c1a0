/*
 * Arranges the music records of a folder for choosing and appends chosen ones to the player's
 * playlist. The record paths in the rows of musicLibraryTracks() are what addTracksToPlaylist()
 * takes; the caller links the two, and nothing is kept here.
 */
#include "control/MusicLibraryList.h"

#include "control/PlayerController.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "playback/PlaylistEntry.h"
#include "schedule/MusicSelection.h"

#include <algorithm>

namespace kav {

std::vector<MusicLibraryTrack> musicLibraryTracks(std::string_view musicFolder) {
    std::vector<MusicLibraryTrack> ordered;
    std::vector<MusicLibraryTrack> unordered;
    for (const std::string& record : LibraryScan(musicFolder)) {
        MusicLibraryTrack t{itemDisplayName(record), record, musicOrder(record)};
        if (t.order == kOrderNotPlaced) {
            unordered.push_back(std::move(t));
            continue;
        }
        // Orders 3, 1, 3 become 1, 3, 3 with the later 3 last. A negative order that gets here
        // counts as a huge number, -2 as 4294967294, and so goes behind the positive ones.
        const auto o = uint32_t(t.order);
        auto at = std::find_if(ordered.begin(), ordered.end(),
                               [o](const MusicLibraryTrack& x) { return uint32_t(x.order) > o; });
        ordered.insert(at, std::move(t));
    }
    ordered.insert(ordered.end(), std::make_move_iterator(unordered.begin()),
                   std::make_move_iterator(unordered.end()));
    return ordered;
}

int addTracksToPlaylist(PlayerController& player, std::span<const std::string> records) {
    int added = 0;
    for (const std::string& record : records) {
        // Noted before the append, so a record the playlist does not take is noted too, but not
        // counted.
        notePlayed(player.clock(), record, player.clock().now());
        if (player.playlist().appendEntry(makeItemEntry(kCategoryMusic, record, 0))) ++added;
    }
    return added;
}

} // namespace kav
