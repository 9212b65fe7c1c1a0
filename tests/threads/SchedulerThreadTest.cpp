#include "playback/AnnouncementScheduler.h"

#include "core/Clock.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "playback/Playlist.h"
#include "playback/PlaylistViewAdapter.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace kav {
namespace {

class FakePlayer final : public PlayerView {
public:
    int64_t remainingMs() const override { return 0; }
    bool playerStopped() const override { return stopped.load(); }
    std::atomic<bool> stopped{false};
};

using test::eventually;

class SchedulerThreadTest : public ::testing::Test {
protected:
    SchedulerThreadTest() {
        std::filesystem::create_directories(announcements_);
        std::filesystem::create_directories(music_);
        iniSetBool(settings_, "settings", "autoselectmusic", false);
        iniSetInt(settings_, "settings", "sequenceintervalsecs", 30);
        // A rotation announcement with every default: valid always, rate 100.
        setAnnOrder(announcements_ + "/Welcome.raf", 0);
    }

    test::TempFolder root_{"scheduler"};
    std::string settings_ = root_.file("settings.ini");
    std::string announcements_ = root_.file("Announcements");
    std::string music_ = root_.file("Music");
    VirtualClock clock_{1'700'000'000'000};
    Playlist playlist_;
    PlaylistViewAdapter view_{playlist_};
    FakePlayer player_;
    ScheduleContext ctx_{settings_, announcements_, music_, clock_, view_, nullptr};
};

TEST_F(SchedulerThreadTest, QueuesWhatIsDueAndWakesForTheNext) {
    AnnouncementScheduler scheduler(ctx_, player_);
    scheduler.start();
    scheduler.start(); // a second start keeps the one thread
    EXPECT_TRUE(scheduler.running());
    // The rotation is due at start: the first pass queues the announcement.
    ASSERT_TRUE(eventually([&] { return playlist_.count() == 1; }));
    PlaylistEntry head;
    ASSERT_TRUE(playlist_.popHead(head));
    EXPECT_EQ(head.pathText(), announcements_ + "/Welcome.raf");
    EXPECT_EQ(head.category(), kCategoryAnnouncement);

    // Half a minute on, the rotation is due again; the wake makes the thread look now
    // rather than after its 15-minute sleep.
    clock_.advanceMs(31'000);
    scheduler.wakeScheduler();
    ASSERT_TRUE(eventually([&] { return playlist_.count() == 1; }));

    scheduler.stop(5000);
    EXPECT_FALSE(scheduler.running());
    EXPECT_EQ(scheduler.loop().state().lastSequenceOrder, 0);
}

TEST_F(SchedulerThreadTest, StopEndsTheLongWaitAndTheThreadCanStartAgain) {
    AnnouncementScheduler scheduler(ctx_, player_);
    player_.stopped = true; // the thread only waits, 15 minutes at a time
    scheduler.start();
    scheduler.wakeScheduler();
    scheduler.stop(5000);
    EXPECT_FALSE(scheduler.running());
    EXPECT_EQ(playlist_.count(), 0);

    player_.stopped = false;
    scheduler.start();
    ASSERT_TRUE(eventually([&] { return playlist_.count() == 1; }));
    // The destructor stops it; shutdown waits for the thread to leave its 15-minute wait.
}

TEST_F(SchedulerThreadTest, StopOfAnUnstartedSchedulerReturns) {
    AnnouncementScheduler scheduler(ctx_, player_);
    scheduler.stop(5000);
    EXPECT_FALSE(scheduler.running());
}

} // namespace
} // namespace kav
