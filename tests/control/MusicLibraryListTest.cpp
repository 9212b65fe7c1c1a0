// The Music Library chooser's tracks and adding them to the playlist.
#include "control/MusicLibraryList.h"

#include "tests/control/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Gives tracks an order out of sequence, leaves one without any, and checks that the chooser's
// list still holds them all. The second test passes record paths to a started player and compares
// its playlist with them, entry by entry. The clock comes from the fixture, so the play date noted
// on a track can be compared exactly.
TEST(MusicLibraryList, OrderedTracksByOrderThenTracksWithoutOneInsteadOfEndingTheList) {
    test::ControllerFixture f;
    setMusicOrder(f.music("C", 1.0), 2);
    // Created between ordered tracks and given no order, so its last place comes from the sorting.
    f.music("New", 1.0);
    setMusicOrder(f.music("A", 1.0), 0);
    setMusicOrder(f.music("B", 1.0), 1);
    std::vector<std::string> names;
    for (const MusicLibraryTrack& t : musicLibraryTracks(f.folder(true))) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "New"}));
}

TEST(MusicLibraryList, AddingThreeTracksAppendsThemInOrderAndNotesThemPlayedNow) {
    test::ControllerFixture f;
    installAudioServices();
    const std::vector<std::string> tracks = {f.music("A", 1.0), f.music("B", 1.0),
                                             f.music("C", 1.0)};
    f.startAt("2026-03-02 10:00:00");
    EXPECT_EQ(addTracksToPlaylist(f.player(), tracks), 3);
    const std::vector<PlaylistEntry> entries = f.player().playlistSnapshot();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].displayName(), itemDisplayName(tracks[i]));
        EXPECT_EQ(entries[i].category(), kCategoryMusic);
        // No simulated time runs after the tracks are added, so the noted date equals the clock's
        // present moment to the second.
        EXPECT_EQ(musicPlayDate(tracks[i]), f.player().clock().now());
    }
}

} // namespace
} // namespace kav
