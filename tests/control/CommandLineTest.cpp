// The running player's command line and hand-overs: switches in any case, instance
// selection, file loading and the window's visibility.
#include "control/CommandLine.h"

#include "control/Handover.h"
#include "control/PlayerList.h"
#include "playback/PlaylistFile.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;
using Args = std::vector<std::string>;

// Drives the player on a virtual clock with command lines, given at its start or through
// onHandover(), and checks the outcome in the player state, the playlist, the player list, the
// logs and the counters of view_. Most tests call startAt(), which replaces the previous simulated
// player, then hand over arguments and end with finish(). The data root outlives these restarts,
// so settings, instances and log lines written by one run are still there for the next one in the
// same test. The first element of an argument list stands for the program path, so real arguments
// begin at index 1.
class CommandLineTest : public ::testing::Test, public ControllerFixture {
protected:
    // With autostart off the player begins stopped, so a playing player in a test is the work of a
    // switch. This reaches only the settings file in the root; an instance has its own.
    void SetUp() override { iniSetBool(settings(), setting::kSettings, "autostart", false); }
};

TEST_F(CommandLineTest, SwitchesIgnoreCase) {
    music("Track", 30.0);
    struct Case {
        Args args;
        bool stopped;
        int commands; // Stop and Restart entries left in the playlist
    };
    // A fresh player per case keeps the playlist entries and the state of one case out of the
    // next. The command switches differ from the plain ones by what they leave behind: "-CMDSTOP"
    // and "-cmdRestart" give two playlist entries, while "-StOp" acts at once and gives none.
    for (const Case& c : {Case{{"-PLAY"}, false, 0}, Case{{"-StOp"}, true, 0},
                          Case{{"-Play", "-Restart"}, false, 0},
                          Case{{"-CMDSTOP", "-cmdRestart"}, true, 2}, Case{{"-Clear"}, true, 0}}) {
        SCOPED_TRACE(c.args.front());
        startAt("2026-03-02 10:00:00");
        Args argv{"kav"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        player().onHandover(argv);
        EXPECT_EQ(player().playerStopped(), c.stopped);
        EXPECT_EQ(player().playlist().count(), c.commands);
        sim().finish();
    }
}

TEST_F(CommandLineTest, UpperCaseInstanceSwitchSelectsTheInstanceOnce) {
    startAt("2026-03-02 10:00:00");
    player().onHandover({"kav", "-X", "Shop2"});
    EXPECT_EQ(player().paths().instanceName, "Shop2");
    EXPECT_EQ(player().paths().dataFolder, root() + "/Shop2");
    EXPECT_TRUE(std::filesystem::is_directory(root() + "/Shop2/Music"));
    const RegistryBranch list = playerListBranch(root());
    EXPECT_EQ(playerCount(list), 1);
    EXPECT_EQ(playerName(list, 1), "Shop2");
    EXPECT_EQ(view_.shown, 2); // at the start and after the hand-over

    // A listed name in another case is not added again; an impossible one is refused.
    player().onHandover({"kav", "-x", "SHOP2"});
    EXPECT_EQ(playerCount(list), 1);
    // A name that is a path out of the root must neither be listed nor selected, so the count
    // stays 1 and Shop2 remains the instance in use.
    player().onHandover({"kav", "-x", "../etc"});
    EXPECT_EQ(playerCount(list), 1);
    EXPECT_EQ(player().paths().instanceName, "Shop2");
    EXPECT_FALSE(std::filesystem::exists(root() + "/SHOP2"));
    sim().finish();
    // Selecting an instance opens a run of its own: the first line in the log under Shop2 is the
    // run message, although the player was started in the root.
    EXPECT_EQ(test::logMessages(root() + "/Shop2/Logs/System Log 2026-03-02.txt").front(),
              "KAV Ambiora Run");
}

TEST_F(CommandLineTest, LoadsPlaylistsAndReportsWhatItCannotLoad) {
    const std::string track = music("Track", 10.0);
    const std::string bpl = root() + "/list.bpl";
    const std::vector<PlaylistEntry> entries{makeItemEntry(kCategoryMusic, track, 0),
                                             makeCommandEntry(kPlayerStopText)};
    ASSERT_TRUE(writeBplFile(bpl, entries));
    startAt("2026-03-02 10:00:00",
            {"kav", "-load", bpl, bpl, "pack.kav", "news.ann", "", "readme.txt", "-load"});
    // The list holds two entries and is named twice, which gives 2 + 2 = 4. The arguments that
    // fail add nothing and do not stop the ones after them.
    EXPECT_EQ(player().playlist().count(), 4);
    EXPECT_EQ(view_.shown, 1); // shown although the last "-load" had no file
    const auto log = systemLog("2026-03-02");
    // Each line is looked up anywhere in the log, so neither the order nor further lines matter
    // here.
    for (std::string_view line :
         {"Error: No loader for packed KAV files - load file failed: \"pack.kav\"",
          "Error: No loader for packed announcement files - load file failed: \"news.ann\"",
          "Error: Empty file path - load file failed",
          "ERROR: Could not parse filename in command line arguments"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    }
}

TEST_F(CommandLineTest, TheResultNamesTheFirstFileThatFailed) {
    const std::string track = music("Track", 10.0);
    const std::string bpl = root() + "/list.bpl";
    const std::string empty = root() + "/empty.bpl";
    ASSERT_TRUE(writeBplFile(bpl, std::vector{makeItemEntry(kCategoryMusic, track, 0)}));
    ASSERT_TRUE(writeBplFile(empty, std::vector<PlaylistEntry>{}));
    const std::string gone = root() + "/gone.bpl";
    // The number in an expected result is the index in argv of the argument that failed. With
    // "-x", "notes.txt", "notes.txt", gone, index 2 is taken as the instance name, so the first
    // failure is the unknown kind at index 3, and the missing playlist at 4 is not reported. A
    // "-LOAD" without a file gives the index of the switch itself, here 2.
    const struct {
        Args argv;
        int32_t result;
    } cases[] = {
        {{"kav", "-play"}, kCommandLineDone},
        {{"kav", bpl, "-load", empty}, kCommandLineDone}, // a playlist without entries is fine
        {{"kav", "-load", gone}, fileProblemResult(FileProblem::loadFailed, 2)},
        {{"kav", "-x", "notes.txt", "notes.txt", gone},
         fileProblemResult(FileProblem::unknownKind, 3)},
        {{"kav", "pack.kav"}, fileProblemResult(FileProblem::loadFailed, 1)}, // no loader
        {{"kav", "news.ann"}, fileProblemResult(FileProblem::loadFailed, 1)},
        {{"kav", ""}, fileProblemResult(FileProblem::loadFailed, 1)},
        {{"kav", "-skip", "-LOAD"}, fileProblemResult(FileProblem::missingName, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.back());
        startAt("2026-03-02 10:00:00");
        EXPECT_EQ(player().onHandover(c.argv), c.result);
        sim().finish();
    }

    // The rest of a command line still runs after a file failed, and both failures are
    // in the System Log.
    startAt("2026-03-02 10:00:00");
    // Two files fail, at 1 and 2, and the result keeps the first. The "-play" at 3 still takes
    // effect, which shows as a player that is no longer stopped.
    EXPECT_EQ(player().onHandover({"kav", gone, "notes.txt", "-play"}),
              fileProblemResult(FileProblem::loadFailed, 1));
    EXPECT_FALSE(player().playerStopped());
    const auto log = systemLog("2026-03-02");
    // The second element is wrapped in std::string because the list's element type is deduced, and
    // a string next to a bare literal would not compile.
    for (const std::string& line :
         {"Error: Cannot read the playlist - load file failed: \"" + gone + "\"",
          std::string("Error: Unknown file type - load file failed: \"notes.txt\"")})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

TEST_F(CommandLineTest, AHandOverSelectsTheInstanceItPlaysAgain) {
    const std::string cafe = root() + "/Cafe";
    // The file is read again on each call, so the count follows the run messages as selections add
    // them.
    auto count = [&](std::string_view line) {
        const auto lines = test::logMessages(cafe + "/Logs/System Log 2026-03-02.txt");
        return std::count(lines.begin(), lines.end(), line);
    };
    // The options are built by hand because startAt() has no way to pass an instance name.
    SimulationOptions o;
    o.dataRoot = root();
    o.instanceName = "Cafe";
    o.startMs = test::wallMs("2026-03-02 10:00:00");
    o.view = &view_;
    // The own command line names the instance the start chose: it is listed, and
    // nothing else happens (the "-stop" before it stands).
    SimulatedPlayer sim(o);
    sim.start({"kav", "-stop", "-x", "Cafe"});
    PlayerController& p = sim.controller();
    EXPECT_EQ(count("KAV Ambiora Run"), 1);
    EXPECT_TRUE(p.playerStopped());
    EXPECT_EQ(playerName(playerListBranch(root()), 1), "Cafe");

    // Handed over, the name selects the instance again: the player state comes from
    // `autostart` (on by default), in any spelling of the name.
    EXPECT_EQ(p.onHandover({"kav", "-x", "cafe", "-skip"}), kCommandLineDone);
    EXPECT_EQ(count("KAV Ambiora Run"), 2);
    EXPECT_FALSE(p.playerStopped());
    EXPECT_EQ(p.paths().instanceName, "Cafe");
    // Arguments act in order: "-x" selects the instance and autostart sets it playing, then
    // "-stop" stops it. This is the third run message.
    p.onHandover({"kav", "-x", "Cafe", "-stop"});
    EXPECT_TRUE(p.playerStopped());
    // The setting goes into the file of the selected instance, since settings() names the one in
    // the root.
    iniSetBool(p.settingsFile(), setting::kSettings, "autostart", false);
    // Here "-play" comes first and is undone by the selection, which takes the state from
    // autostart, now off. The player ends up stopped.
    p.onHandover({"kav", "-play", "-x", "Cafe"});
    EXPECT_EQ(count("KAV Ambiora Run"), 4);
    EXPECT_TRUE(p.playerStopped());
    EXPECT_EQ(playerCount(playerListBranch(root())), 1);
    sim.finish();
}

TEST_F(CommandLineTest, HandOverShowsHidesAndKeepsTheTrayIcon) {
    struct Case {
        Args argv;
        int shown;
        int hidden;
        int trayReadds;
    };
    for (const Case& c :
         {Case{{"kav"}, 2, 0, 0}, // the lone program path shows the window
          Case{{"kav", "-LOGON"}, 0, 1, 1}, Case{{"kav", "-hide"}, 0, 1, 0},
          Case{{"kav", "-service", "-play"}, 0, 0, 0}, Case{{"kav", "-show", "-block"}, 2, 0, 0}}) {
        SCOPED_TRACE(c.argv.back());
        startAt("2026-03-02 10:00:00", {"kav", "-hide"});
        // Clears what the start with "-hide" recorded, so the counts belong to the hand-over
        // alone. The object stays in place, as the player holds its address.
        view_ = {};
        EXPECT_EQ(player().onHandover(c.argv), 1);
        EXPECT_EQ(view_.shown, c.shown);
        EXPECT_EQ(view_.hidden, c.hidden);
        EXPECT_EQ(view_.trayReadds, c.trayReadds);
        sim().finish();
        // The ended player still exists until the next startAt(), so it can be called, and it
        // answers 0 instead of 1.
        EXPECT_EQ(player().onHandover(c.argv), 0); // ended: nothing is taken any more
    }
}

// Autostart is off, so a stopped player shows that the "-play" behind "-exit" had no effect, and
// the exit message has to be the last line logged.
TEST_F(CommandLineTest, ExitEndsTheProgramAndLeavesTheRestUnread) {
    startAt("2026-03-02 10:00:00", {"kav", "-exit", "-play"});
    EXPECT_TRUE(player().ended());
    EXPECT_TRUE(player().playerStopped());
    EXPECT_EQ(systemLog("2026-03-02").back(), "KAV Ambiora Exit");
}

} // namespace
} // namespace kav
