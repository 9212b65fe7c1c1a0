// The two scheduler drivers behind one interface: the scheduler thread and the stepped
// scheduler run passes only between their start and stop, and awaitSupply answers with a
// pass while they run and at once while they do not. The thread on its real thread.
#include "control/SteppedScheduler.h"
#include "core/Clock.h"
#include "core/Ini.h"
#include "core/InstancePaths.h"
#include "core/ItemRecord.h"
#include "core/ManualDispatcher.h"
#include "playback/PlayerContext.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace kav {
namespace {

TEST(SchedulerDriver, PassesRunBetweenStartAndStopForTheThreadAndTheSteppedOne) {
    test::TempFolder root{"scheduler-driver"};
    InstancePaths paths;
    ASSERT_TRUE(resolveInstancePaths("", root.file("KAV"), paths));
    std::filesystem::create_directories(paths.announcementsFolder);
    std::filesystem::create_directories(paths.musicFolder);
    iniSetBool(paths.settingsFile, "settings", "autoselectmusic", false);
    iniSetInt(paths.settingsFile, "settings", "sequenceintervalsecs", 30);
    // A rotation announcement, due at start and again half a minute after it played.
    setAnnOrder(paths.announcementsFolder + "/Welcome.raf", 0);

    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped" : "thread");
        VirtualClock clock{1'700'000'000'000};
        ManualDispatcher dispatcher{clock};
        PlayerContext player(paths, clock, dispatcher);
        std::unique_ptr<SteppedScheduler> own;
        if (stepped) {
            own = std::make_unique<SteppedScheduler>(player);
            player.setSchedulerDriver(own.get());
        }
        SchedulerDriver& driver = player.schedulerDriver();
        Playlist& playlist = player.playlist();

        // Not started: no pass, and no wait for one.
        player.wakeScheduler();
        driver.awaitSupply(5000);
        EXPECT_EQ(playlist.count(), 0);

        driver.startScheduler();
        driver.awaitSupply(5000);
        ASSERT_EQ(playlist.count(), 1);
        PlaylistEntry head;
        ASSERT_TRUE(playlist.popHead(head));
        EXPECT_EQ(head.pathText(), paths.announcementsFolder + "/Welcome.raf");

        // Stopped: the rotation that is due again stays unqueued.
        clock.advanceMs(31'000);
        driver.stopScheduler(5000);
        player.wakeScheduler();
        driver.awaitSupply(5000);
        EXPECT_EQ(playlist.count(), 0);

        // Started again, the next pass queues it.
        driver.startScheduler();
        driver.awaitSupply(5000);
        EXPECT_EQ(playlist.count(), 1);
        driver.stopScheduler(5000);
        player.setSchedulerDriver(nullptr);
    }
}

} // namespace
} // namespace kav
