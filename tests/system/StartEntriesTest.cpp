/*
 * Switches start-up modes and installs or removes the service against folders laid out under a
 * temporary root, so the machine's own entries stay untouched. The tests act through one
 * StartEntries object, or through applyRunMode and loadRunMode on top of it, and then look at the
 * files and links that result. Files are looked up under the temporary root, but a boot link's
 * stored target is the path without that root, so links are compared as text and not followed.
 */
#include "system/RunMode.h"
#include "system/StartEntries.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav {
namespace {

namespace fs = std::filesystem;

class StartEntriesTest : public ::testing::Test {
protected:
    ServiceUnitSettings unit() const {
        ServiceUnitSettings u;
        u.programPath = "/usr/bin/kav";
        return u;
    }
    test::TempFolder temp_{"start-entries"};
    SystemFolders folders_ = SystemFolders::under(temp_.path().string());
    // Built from folders_, which is built from temp_; members initialise in declaration order, so
    // these three must keep theirs.
    StartEntries entries_{folders_, unit()};
    int reloads_ = 0;
};

TEST_F(StartEntriesTest, EveryRunModeMakesExactlyItsEntriesAndReadsBackAsItself) {
    entries_.setUnitsChanged([this] { ++reloads_; });
    struct Case {
        RunModeChoice choice;
        bool service, machine, user;
    };
    // The rows run in order on the same entries, so each also checks that the previous row's
    // entries are taken away: going from mode 0 to 1 must drop the machine entry as well as add
    // the user one. Modes 3 and 1 come again after the switched-off row to show that it leaves
    // nothing in the way.
    const Case cases[] = {
        {{true, 0}, false, true, false}, {{true, 1}, false, false, true},
        {{true, 2}, true, true, false},  {{true, 3}, true, false, true},
        {{true, 4}, true, false, false}, {{false, 2}, false, false, false},
        {{true, 3}, true, false, true},  {{true, 1}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.mode);
        EXPECT_TRUE(applyRunMode(entries_, c.choice));
        EXPECT_EQ(entries_.isServiceInstalled(), c.service);
        EXPECT_EQ(entries_.hasRunValue(true), c.machine);
        EXPECT_EQ(entries_.hasRunValue(false), c.user);
        const RunModeChoice back = loadRunMode(entries_);
        EXPECT_EQ(back.autostart, c.choice.autostart);
        // The switched-off row leaves none of the three entries, so its mode 2 is not expected
        // back.
        if (c.choice.autostart) {
            EXPECT_EQ(back.mode, c.choice.mode);
        }
    }
    EXPECT_GT(reloads_, 0);
}

TEST_F(StartEntriesTest, TheServiceIsAUnitEnabledAtBootAndTheLogOnEntryStartsKavLogon) {
    ASSERT_EQ(entries_.installService(), ServiceChange::done);
    const std::string link = folders_.bootWants() + "/KAVService.service";
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), "/etc/systemd/system/KAVService.service");
    const std::string text = test::readText(entries_.unitFile());
    EXPECT_NE(text.find("ExecStart=\"/usr/bin/kav\" -service\n"), std::string::npos);
    EXPECT_NE(text.find("User=kav\n"), std::string::npos);

    ASSERT_TRUE(entries_.setRunValue(false));
    EXPECT_NE(test::readText(folders_.userAutostart() + "/KAVRun.desktop")
                  .find("Exec=/usr/bin/kav -logon\n"),
              std::string::npos);

    ASSERT_EQ(entries_.removeService(), ServiceChange::done);
    // symlink_status looks at the link itself. Following it would lead outside the temporary root,
    // and a link left behind could pass for a removed one.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_FALSE(fs::exists(entries_.unitFile()));
}

TEST_F(StartEntriesTest, AUnitThePackageInstalledIsEnabledAndLeftInPlace) {
    const std::string packaged = temp_.file("usr/lib/systemd/system/KAVService.service");
    fs::create_directories(fs::path(packaged).parent_path());
    std::ofstream(packaged) << "[Service]\n";
    ASSERT_EQ(entries_.installService(), ServiceChange::done);
    EXPECT_EQ(fs::read_symlink(folders_.bootWants() + "/KAVService.service").string(),
              "/usr/lib/systemd/system/KAVService.service");
    // The packaged unit is linked directly, so no second unit file is written.
    EXPECT_FALSE(fs::exists(entries_.unitFile()));
    ASSERT_EQ(entries_.removeService(), ServiceChange::done);
    EXPECT_FALSE(entries_.isServiceInstalled());
    EXPECT_TRUE(fs::exists(packaged));
}

// Without the right to change the system's units (here their folder cannot be made),
// nothing of the service is changed and the log-on entries are still written.
TEST_F(StartEntriesTest, WithoutRightsTheServiceIsRefusedAndTheRunEntryStillWritten) {
    fs::create_directories(temp_.file("etc"));
    // A plain file in the folder's place stops even root, which permission bits would not.
    std::ofstream(temp_.file("etc/systemd")) << "not a folder";
    // Mode 3 asks for the service and the user entry; the result is false although the second part
    // succeeds.
    EXPECT_FALSE(applyRunMode(entries_, {true, 3}));
    EXPECT_FALSE(entries_.isServiceInstalled());
    EXPECT_TRUE(entries_.hasRunValue(false));
}

TEST_F(StartEntriesTest, AnExtraPlayersOwnEntriesGoWithItAndNoOtherOne) {
    for (bool machine : {true, false}) {
        fs::create_directories(fs::path(entries_.runEntryFile(machine, "Shop2")).parent_path());
        // The content is no real entry, so the removal has to go by file name.
        std::ofstream(entries_.runEntryFile(machine, "Shop2")) << "x";
    }
    fs::create_directories(folders_.unitFolder());
    std::ofstream(entries_.unitFile("Shop2")) << "x";
    // The entry without a player name must outlast the removal of Shop2's.
    ASSERT_TRUE(entries_.setRunValue(true));
    entries_.removePlayerEntries("Shop2");
    EXPECT_FALSE(fs::exists(entries_.runEntryFile(true, "Shop2")));
    EXPECT_FALSE(fs::exists(entries_.runEntryFile(false, "Shop2")));
    EXPECT_FALSE(fs::exists(entries_.unitFile("Shop2")));
    EXPECT_TRUE(entries_.hasRunValue(true));
}

TEST(AccountName, OnlyPlainSystemAccountNames) {
    for (const char* good : {"kav", "_kav", "kav-1", "k_a"}) EXPECT_TRUE(isValidAccountName(good));
    // The name with a line break would run over two lines of a unit file.
    for (const char* bad : {"", "Kav", "1kav", "kav\nUser=root", "kav user", "-kav"})
        EXPECT_FALSE(isValidAccountName(bad)) << bad;
}

} // namespace
} // namespace kav
