// kav-tool pack load, run as a script would run it: an index and an announcement file
// applied to a player's library, the progress on standard error, the exit statuses.
#include "audio/ingest/IngestQueue.h"
#include "core/ItemRecord.h"
#include "tests/app/ProcessSupport.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"
#include "tests/delivery/PackTestSupport.h"
#include "tests/platform/ScopedEnv.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::runTool;
using test::ToolRun;

// Loads packs into a throwaway library and checks the resulting files, the messages and the exit
// status. The fixture builds the default player's library, a second player named Shop2 inside it,
// and a pack folder whose index deletes one music track and adds one announcement. With no player
// running, kav-tool changes the library itself and leaves the added record in the ingest queue.
// With one running, it hands the file over and reports only that.
class PackCommand : public ::testing::Test {
protected:
    // The members below are initialised from this folder, so it has to stay declared first.
    test::TempFolder common{"tool-pack"};
    test::ScopedEnv appData{"KAV_COMMON_APPDATA", common.path().c_str()};
    std::string root = common.file("Orlenfeld/KAV");
    std::string pack = common.file("pack");

    PackCommand() {
        // The empty name stands for the default player, whose folders lie directly in the root.
        // Together this makes six folders.
        for (const char* player : {"", "/Shop2"})
            for (const char* folder : {"/Music", "/Announcements", "/Logs"})
                fs::create_directories(root + player + folder);
        fs::create_directories(pack);
        test::PackFixture::item(pack, "New", "new audio");
        test::PackFixture::item(root + "/Music", "Old", "old");
        // Entries are numbered from 0 and count says how many there are. The temporary stream
        // closes at the end of the statement, so the index is complete on disk before a test runs
        // the tool.
        std::ofstream(pack + "/index.kav") << "[musdel]\ncount=1\nmusdel0=Old.raf\n"
                                              "[annadd]\ncount=1\nannadd0=New.raf\n";
    }
};

TEST_F(PackCommand, AppliesAnIndexWithItsProgressOnStandardError) {
    ToolRun r = runTool({"pack", "load", pack + "/index.kav"}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // All four step headings appear, although this index has work for only two of them. 0.3 of 1.3
    // is about 23 %, shown as 20 %, so progress is reported in steps coarser than one percent.
    EXPECT_EQ(r.err, "kav-tool: Load KAV File\n"
                     "kav-tool:   Delete Music Tracks\n"
                     "kav-tool:   20%\n" // 0.3 of 1.3
                     "kav-tool:   Load Music Tracks\n"
                     "kav-tool:   Delete Announcements\n"
                     "kav-tool:   Load Announcements\n"
                     "kav-tool:   100%\n"
                     "kav-tool: 1 item(s) queued for processing (a running player or \"kav-tool "
                     "ingest\" processes them)\n");
    EXPECT_FALSE(fs::exists(root + "/Music/Old.raf"));
    const std::string added = root + "/Announcements/New.raf";
    EXPECT_FALSE(annUser(added));
    // The queue holds the full path of the added record and nothing for the deleted one. It is
    // still there after the run because no player is up to process it.
    EXPECT_EQ(IngestQueue(root + "/bgalc.bin").records(), std::vector<std::string>{added});
}

TEST_F(PackCommand, AnAnnouncementFileGoesToTheNamedPlayer) {
    test::PackEntry e;
    e.name = "Sale";
    e.id = 4;
    e.samples = 20;
    // The id 4 and the 20 samples appear in both the list entry and the block. coded.pcm keeps the
    // samples that decoding should give, so the check below compares the audio itself and not just
    // the presence of a file.
    const test::CodedBlock coded = test::codeBlock(std::vector<int32_t>(20, 3), false);
    test::writeBytes(pack + "/shop.WEF", test::packFile(1, 4, test::packList({e}, 1),
                                                        {test::packBlock(4, coded, 20, false)}));
    ToolRun r =
        runTool({"pack", "load", pack + "/shop.WEF", "--instance", "Shop2"}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::wavSamples(root + "/Shop2/Announcements/Sale.wav"), coded.pcm);
    // The default player's library must stay untouched when another player is named.
    EXPECT_FALSE(fs::exists(root + "/Announcements/Sale.raf"));
}

TEST_F(PackCommand, RefusalsAndBadArgumentsHaveTheirExitStatus) {
    test::writeBytes(pack + "/bad.ann", {2, 0, 0, 0});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error; // part of what it told
    };
    // Status 1 is for a file that was found but could not be loaded, 2 for a command that could
    // not be started as given. index.txt is never created, yet the message is about the kind of
    // file, so the ending is checked before the file is looked for. "../x" is refused as a name,
    // not looked up as a folder.
    const Case cases[] = {
        {{"pack", "load", pack + "/bad.ann"}, 1, "File Read Error - unable to read header"},
        {{"pack", "load", pack + "/none.kav"}, 2, "no file at"},
        {{"pack", "load", pack + "/index.txt"}, 2, "FILE is a .kav index"},
        {{"pack", "load", pack + "/index.kav", "--instance", "Gone"}, 2, "no player 'Gone'"},
        {{"pack", "load", pack + "/index.kav", "--instance", "../x"}, 2, "bad player name"},
        {{"pack", "load"}, 2, "usage: kav-tool pack load FILE [--instance NAME]"},
        {{"pack", "unload", pack + "/index.kav"}, 2, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ToolRun r = runTool(c.args, {.errorsApart = true});
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // Several cases name the real index, which would delete this track, so a refusal has to come
    // before any of the index is applied.
    EXPECT_TRUE(fs::exists(root + "/Music/Old.raf"));
}

TEST_F(PackCommand, ARunningPlayerIsHandedTheFileAndLoadsItItself) {
    // The player gets the same data folder as the tool, which finds it through the fixture's
    // environment variable. Null audio lets it run without a sound device.
    const pid_t pid =
        test::spawnProgram(KAV_BINARY_DIR "/app/kav", {"-service"},
                           test::environmentWith({{"KAV_COMMON_APPDATA", common.path().string()},
                                                  {"KAV_AUDIO", "null"}}),
                           common.file("kav.out"));
    ASSERT_GE(pid, 0);
    bool up = false;
    // Waits until the player answers, with up to 200 pauses of 50 ms, so about 10 s or more.
    // Loading earlier could find no player, and the tool would then do the work itself and print
    // its own progress.
    for (int i = 0; i < 200 && !up; ++i) {
        up = runTool({"remote", "0"}).status == 0;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << test::readText(common.file("kav.out"));
    ToolRun r = runTool({"pack", "load", pack + "/index.kav"}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "kav-tool: loaded by the running player\n");
    // Checked without waiting, so the tool may return only after the player has finished the
    // changes.
    EXPECT_FALSE(fs::exists(root + "/Music/Old.raf"));
    EXPECT_TRUE(fs::exists(root + "/Announcements/New.raf"));
    // The player's own progress lines went to its standard error.
    ::kill(pid, SIGINT);
    // Waiting for the exit comes before reading kav.out, so that everything the player wrote is in
    // the file, and it also reaps the child process.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_NE(test::readText(common.file("kav.out")).find("kav: Load KAV File"), std::string::npos);
}

} // namespace
} // namespace kav
