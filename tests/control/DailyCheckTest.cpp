// The daily check at 04:00: auto-delete once a day, and the daily player restart.
#include "control/DailyCheck.h"

#include "core/ItemRecord.h"
#include "schedule/Dayparts.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;

class DailyCheckTest : public ::testing::Test, public ControllerFixture {};

TEST_F(DailyCheckTest, RestartsAPlayingPlayerOnce) {
    iniSetBool(settings(), setting::kSettings, "autoselectmusic", true);
    music("Track", 40.0);
    // A daypart that begins at 04:00 brings the volume timer, and so the check, to 04:00.
    setDaypartStart(settings(), addDaypart(settings()), 4 * 3600);
    SimulatedPlayer& sim = startAt("2026-03-02 03:59:30");
    sim.runUntil(test::wallMs("2026-03-02 04:01:00"));
    EXPECT_EQ(systemLines("2026-03-02", "Initiate Daily Player Restart"), 1u);
    // The outputs' stop opened them again.
    EXPECT_TRUE(player().output(0).isOpen());
    EXPECT_FALSE(player().playerStopped());
}

TEST_F(DailyCheckTest, RunsOncePerDayAtFour) {
    // With the player off there is no restart; the auto-delete step shows each check.
    iniSetBool(settings(), setting::kSettings, "autostart", false);
    iniSetInt(settings(), setting::kSettings, "autodelexpiredmode", 1);
    iniSetInt(settings(), setting::kSettings, "autodelexpiredvalue", 0);
    iniSetInt(settings(), setting::kSettings, "autodeloldestmode", 2);
    for (const char* name : {"Old1", "Old2", "Old3"})
        setItemExpire(music(name, 1.0), test::wallMs("2026-03-01 00:00:00") / 1000);
    struct Case {
        const char* start;
        const char* until;
        size_t checks;
    };
    // The volume timer fires every 300 s from the start: 04:03 after a start at 03:58.
    for (const Case& c : {Case{"2026-03-02 03:58:00", "2026-03-02 03:59:59", 0},
                          Case{"2026-03-02 03:58:00", "2026-03-02 04:03:00", 1},
                          Case{"2026-03-02 03:58:00", "2026-03-03 03:59:00", 1},
                          Case{"2026-03-02 03:58:00", "2026-03-03 04:10:00", 2},
                          Case{"2026-03-02 10:00:00", "2026-03-03 03:59:00", 0},
                          Case{"2026-03-02 10:00:00", "2026-03-03 04:10:00", 1}}) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.until);
        startAt(c.start);
        sim().runUntil(test::wallMs(c.until));
        size_t deleted = systemLines("2026-03-02", "Autodelete Expired Music Track: ") +
                         systemLines("2026-03-03", "Autodelete Expired Music Track: ");
        EXPECT_EQ(deleted, c.checks);
        sim().finish();
        std::filesystem::remove_all(root() + "/Logs");
        for (const char* name : {"Old1", "Old2", "Old3"})
            setItemExpire(music(name, 1.0), test::wallMs("2026-03-01 00:00:00") / 1000);
    }
}

} // namespace
} // namespace kav
