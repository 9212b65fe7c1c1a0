// The remote folder and the hardware controls wired into the controller, on the simulated
// player: they follow its start, its instance and its end.
#include "control/ExternalTriggers.h"

#include "control/PlayerController.h"
#include "core/InstancePaths.h"
#include "core/ItemRecord.h"
#include "playback/AnnouncementList.h"
#include "playback/PlayRequest.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/Eventually.h"
#include "tests/platform/FakeJoystick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::ControllerFixture;
using test::eventually;
using Names = std::vector<std::string>;

// Runs the joystick controls and the remote folder through a whole simulated player, from the
// settings that enable them to the announcements that get logged. Device input is seen when the
// simulated clock reaches a poll, so those steps use runFor(). Files in the remote folder are
// waited for with eventually() instead. Autostart is off, so the player is stopped until a trigger
// plays something.
class ExternalTriggersTest : public ::testing::Test, public ControllerFixture {
protected:
    void SetUp() override { iniSetBool(settings(), setting::kSettings, "autostart", false); }
    // An empty instance name means the root itself; otherwise the folder lies below the instance's
    // own.
    std::string remote(const std::string& name, const std::string& instance = "") const {
        return root() + (instance.empty() ? "" : "/" + instance) + "/ZAZuzizur/" + name;
    }
    // Reads the log of one fixed day, so a test that uses it has to start and play on 2026-03-02.
    Names played() const { return test::logMessages(logFile(kAnnouncementsLog, "2026-03-02")); }
};

TEST_F(ExternalTriggersTest, ButtonsOfTheJoystickPlayTheirAnnouncementAndPage) {
    const std::string device = root() + "/js0";
    iniSetBool(settings(), setting::kSettings, "hardware", true);
    iniSetInt(settings(), setting::kSettings, "hardwareand", 0x0F);
    writeKey(settings(), setting::hardwareDevice, device);
    setAnnOrder(announcement("Alarm", 2.0), 0);
    setAnnOrder(announcement("Bakery", 2.0), 1);
    test::FakeJoystick js(device);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00");
    EXPECT_TRUE(player().triggers().hardware().polling());
    // The first poll only records which switches are closed. A button pressed before it would
    // count as already held and play nothing.
    sim.runFor(HardwareTrigger::kFirstPollMs);

    js.button(1, true);
    sim.runFor(300);
    EXPECT_EQ(played(), Names{"Bakery"});
    EXPECT_TRUE(player().playerStopped()); // it stops again after the announcement

    // Button 3 pages for as long as it is held: the music fade aims at the duck level and returns
    // to 0 on release. The target is checked, not the level reached so far.
    js.button(3, true);
    sim.runFor(200);
    EXPECT_EQ(player().volumes().musicFade().target(), kDuckDb);
    js.button(3, false);
    sim.runFor(200);
    EXPECT_EQ(player().volumes().musicFade().target(), 0);

    sim.finish();
    EXPECT_FALSE(player().triggers().hardware().polling());
}

TEST_F(ExternalTriggersTest, TheWatcherFollowsTheSettingTheInstanceAndTheEnd) {
    setAnnOrder(announcement("Sale", 2.0), 0);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00");
    EXPECT_EQ(player().triggers().watcher(), nullptr); // zazuzizur is off
    EXPECT_FALSE(fs::exists(remote("annlist.dat")));

    // The options switch it on: the list is written, a request plays.
    iniSetBool(settings(), setting::kSettings, "zazuzizur", true);
    // The changed setting has no effect on the running player until restart() reads it.
    player().triggers().restart();
    ASSERT_TRUE(eventually([&] { return fs::exists(remote("annlist.dat")); }));
    // The stream is a temporary, so the file is closed, with its bytes written, at the end of this
    // statement.
    std::ofstream(remote("r.ply"), std::ios::binary)
        << playRequestBytes(kRequestAnnouncement, "Sale");
    // The request must be in the playlist before the clock moves on, or the 500 ms could pass with
    // nothing to play.
    ASSERT_TRUE(eventually([&] { return player().playlist().count() > 0; }));
    sim.runFor(500);
    EXPECT_EQ(played(), Names{"Sale"});

    // Another instance watches a folder of its own.
    ASSERT_TRUE(createInstanceFolders("Shop2", root()));
    iniSetBool(root() + "/Shop2/settings.ini", setting::kSettings, "zazuzizur", true);
    player().selectInstance("Shop2");
    sim.settle();
    EXPECT_TRUE(eventually([&] { return fs::exists(remote("annlist.dat", "Shop2")); }));
    // Leaving the instance removes its list, just as finish() does below for Shop2.
    EXPECT_FALSE(fs::exists(remote("annlist.dat")));

    sim.finish();
    EXPECT_FALSE(fs::exists(remote("annlist.dat", "Shop2")));
    EXPECT_EQ(player().triggers().watcher(), nullptr);
}

TEST_F(ExternalTriggersTest, TheDailyCheckWritesTheListAgain) {
    iniSetBool(settings(), setting::kSettings, "zazuzizur", true);
    setAnnOrder(announcement("Sale", 2.0), 0);
    const std::string ends = announcement("Ends tonight", 2.0);
    setAnnOrder(ends, 1);
    // The item ends at 01:00, between the start at 22:00 and the check at 04:00. The list
    // therefore has two entries at first and one after it is written again.
    setItemExpire(ends, test::wallMs("2026-03-03 01:00:00") / 1000);
    SimulatedPlayer& sim = startAt("2026-03-02 22:00:00");
    // Derives the number of entries from the file's size. file_size() throws when the file is
    // missing, so its existence is asserted before the first call.
    auto count = [&] {
        return (fs::file_size(remote("annlist.dat")) - kAnnouncementListHeaderBytes) /
               kAnnouncementListEntryBytes;
    };
    ASSERT_TRUE(eventually([&] { return fs::exists(remote("annlist.dat")); }));
    EXPECT_EQ(count(), 2u);
    sim.runUntil(test::wallMs("2026-03-03 04:10:00"));
    EXPECT_TRUE(eventually([&] { return count() == 1; }));
}

} // namespace
} // namespace kav
