#include "schedule/SchedulerLoop.h"

#include "ScheduleFixture.h"

#include <gtest/gtest.h>

namespace kav::test {
namespace {

class SchedulerLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        iniSetBool(lib.settings, "settings", "sequence", false);
        iniSetBool(lib.settings, "settings", "autoselectmusic", false);
    }
    TestLibrary lib{localAt(0, 9)};
    FakePlayer player;
};

TEST_F(SchedulerLoopTest, WaitChoice) {
    SchedulerLoop loop(lib.context(), player);
    EXPECT_EQ(loop.waitMs(), 200); // the first check is due at once

    // Nothing to do: the next check 15 minutes after the projected moment.
    EXPECT_EQ(loop.iterate(), 899700);
    EXPECT_EQ(loop.nextCheck(), lib.clock.now() + 900);
    lib.clock.advanceMs(900 * 1000 - 500);
    EXPECT_EQ(loop.waitMs(), 700); // one second left: 1000 - 300
    lib.clock.advanceMs(500);
    EXPECT_EQ(loop.waitMs(), 200);
    lib.clock.setNowMs(lib.clock.nowMs() - 3600 * 1000); // clock set back an hour
    EXPECT_EQ(loop.waitMs(), 900000);

    player.stopped = true;
    lib.clock.advanceMs(3600 * 1000);
    EXPECT_EQ(loop.waitMs(), 900000);
    player.stopped = false;
    lib.playlist.entries.push_back({{}, 1000});
    EXPECT_EQ(loop.waitMs(), 900000);
}

TEST_F(SchedulerLoopTest, NextCheckFollowsTheProjectedMomentAndTheNearestTime) {
    const Moment now = lib.clock.now();
    lib.playlist.entries.push_back({{}, 60000});
    player.remaining = 25500; // projected: now + 85 s
    lib.announcement("a", 0, {localDayTime(now).secondsOfDay + 85 + 100});
    SchedulerLoop loop(lib.context(), player);
    EXPECT_EQ(loop.iterate(), 900000); // the playlist holds an entry
    EXPECT_EQ(loop.nextCheck(), now + 85 + 100);
    EXPECT_TRUE(lib.playlist.appended.empty());
}

TEST_F(SchedulerLoopTest, NothingIsPlannedWhileStoppedOrWellSupplied) {
    lib.announcement("a", 0, {localDayTime(lib.clock.now()).secondsOfDay + 10});
    iniSetBool(lib.settings, "settings", "sequence", true);
    SchedulerLoop loop(lib.context(), player);
    const Moment firstCheck = loop.nextCheck();

    player.stopped = true;
    loop.iterate();
    lib.playlist.entries.push_back({{}, 90001});
    player.stopped = false;
    loop.iterate();
    EXPECT_TRUE(lib.playlist.appended.empty());
    EXPECT_EQ(loop.nextCheck(), firstCheck);

    lib.playlist.entries.back().durationMs = 90000; // exactly 90 s: plan
    loop.iterate();
    EXPECT_EQ(lib.playlist.appended.size(), 1u);
}

TEST_F(SchedulerLoopTest, MusicOnlyWhenNoAnnouncementIsDueAndMusicIsOn) {
    lib.track("song", localAt(-1, 9));
    SchedulerLoop loop(lib.context(), player);
    loop.iterate();
    EXPECT_TRUE(lib.playlist.appended.empty());

    iniSetBool(lib.settings, "settings", "autoselectmusic", true);
    loop.iterate();
    ASSERT_EQ(lib.playlist.appended.size(), 1u);
    EXPECT_EQ(lib.playlist.appended[0].category, ScheduledEntry::Category::music);

    // A due announcement takes the place of the music.
    iniSetBool(lib.settings, "settings", "sequence", true);
    lib.announcement("ann", 0);
    lib.playlist.entries.clear();
    loop.iterate();
    ASSERT_EQ(lib.playlist.appended.size(), 2u);
    EXPECT_EQ(lib.playlist.appended[1].category, ScheduledEntry::Category::announcement);
}

// Drives the loop like the thread and the engine would: the engine takes the head entry
// each time the playing item ends, which wakes the scheduler.
TEST_F(SchedulerLoopTest, RotationRunsBackToBackThroughTheOrders) {
    iniSetBool(lib.settings, "settings", "sequence", true);
    lib.announcement("two", 2);
    lib.announcement("zero", 0);
    lib.announcement("one", 1);
    SchedulerLoop loop(lib.context(), player);

    std::vector<std::string> played;
    std::vector<Moment> starts;
    int64_t wait = loop.waitMs();
    int64_t untilEndMs = 0; // of the item playing; nothing plays at first
    for (int step = 0; step < 40 && played.size() < 7; ++step) {
        // Sleep until the wait ends or the playing item ends, whichever comes first.
        const bool itemEnds = player.remaining > 0 && untilEndMs <= wait;
        const int64_t sleptMs = itemEnds ? untilEndMs : wait;
        lib.clock.advanceMs(sleptMs);
        untilEndMs -= sleptMs;
        player.remaining = std::max<int64_t>(untilEndMs, 0);
        if (player.remaining == 0 && !lib.playlist.entries.empty()) {
            const FakePlaylist::Entry head = lib.playlist.entries.front();
            lib.playlist.entries.erase(lib.playlist.entries.begin());
            played.push_back(itemDisplayName(head.item.recordPath));
            starts.push_back(lib.clock.now());
            untilEndMs = head.durationMs;
            player.remaining = untilEndMs;
        }
        wait = loop.iterate();
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"zero", "one", "two", "zero", "one", "two", "zero"}));
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 30) << i;
    EXPECT_LE(lib.playlist.count(), 1);
}

} // namespace
} // namespace kav::test
