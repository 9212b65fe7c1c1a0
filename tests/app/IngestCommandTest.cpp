// kav-tool level and ingest, run as real processes: the scan of any audio file, the queue
// run to its end, a queue shared by processes that queue at once, and an item that kills
// the job twice.
#include "audio/ingest/IngestQueue.h"
#include "core/ItemRecord.h"
#include "platform/ProgramSearch.h"
#include "tests/app/ProcessSupport.h"
#include "tests/app/ToolRunner.h"
#include "tests/audio/IngestTestSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::runTool;
using test::ToolRun;

// Gives the path of the lame found on the search path, or an empty string when there is none; the
// tests below take the empty string as their sign to leave out the parts that encode MP3.
std::string lame() {
    return platform::findProgram("lame", platform::programSearchPath());
}

// A machine data folder of the test's own, with the default player's Music folder.
class IngestCommand : public ::testing::Test {
protected:
    // Must stay the first member: members are built in the order they are declared, and the
    // initialisers below take their paths from this folder.
    test::TempFolder common{"tool-ingest"};
    test::ScopedEnv appData{"KAV_COMMON_APPDATA", common.path().c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", common.file("config").c_str()};
    std::string root = common.file("Orlenfeld/KAV");
    std::string music = root + "/Music";
    // The tests read this file directly through IngestQueue, and take its absence to mean that
    // nothing is queued.
    std::string queuePath = root + "/bgalc.bin";
    std::string components = common.file("Orlenfeld/Components");

    // Both folders must be there before a test writes audio into Music or puts its own encoder
    // into Components.
    IngestCommand() {
        fs::create_directories(music);
        fs::create_directories(components);
    }
    // Returns the path of the record, not of the audio; itemBasePath turns it into the name that
    // the .wav and the .mp3 share.
    std::string item(const std::string& name) {
        return test::makeWavItem(music, name, {{1.0, 12000, 700}}, 44100, 2);
    }
};

TEST_F(IngestCommand, LevelPrintsWhatARecordWouldGetForAnyAudioFile) {
    // 2 s at -51 dB, then 8 s at +9 dB: level 8, cue-in 1.8 s, no cue-out.
    const std::string wav = music + "/Scan.wav";
    // The amplitudes differ by a factor of 1024, which is the 60 dB between -51 and +9. The loud
    // part starts at 2000 ms and the expected cue-in of 1800 lies 200 ms before it.
    test::writeSegmentsWav(wav, {{2.0, 16}, {8.0, 16384}});
    ToolRun r = runTool({"level", wav}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "level=8 cuein=1800 cueout=0\n");
    // The record gets nothing but its audio type here, so the tool has to go from Scan.raf to the
    // Scan.wav beside it and print the same numbers.
    setItemAudioType(music + "/Scan.raf", kAudioWav);
    EXPECT_EQ(runTool({"level", music + "/Scan.raf"}).out, "level=8 cuein=1800 cueout=0\n");

    // Without lame only this block is left out; the checks of WAV files and of bad arguments still
    // run.
    if (!lame().empty()) {
        const std::string mp3 = music + "/Song.mp3";
        test::writeSegmentsWav(music + "/Song.wav", {{5.0, 16000, 500}, {3.0, 0}});
        ASSERT_EQ(std::system(("lame --quiet '" + music + "/Song.wav' '" + mp3 + "'").c_str()), 0);
        r = runTool({"level", mp3}, {.errorsApart = true});
        EXPECT_EQ(r.status, 0) << r.err;
        int level = 0, cueIn = -1, cueOut = -1;
        ASSERT_EQ(
            std::sscanf(r.out.c_str(), "level=%d cuein=%d cueout=%d", &level, &cueIn, &cueOut), 3)
            << r.out;
        // MP3 is lossy and the encoder can pad the ends, so level and cue-out get a tolerance
        // where the WAV above is matched exactly. A cue-out near 2400 fits a count back from the
        // end: 8 s less 2.4 s is 5.6 s, shortly after the tone stops at 5 s.
        EXPECT_NEAR(level, 5, 1);
        EXPECT_EQ(cueIn, 0);
        EXPECT_NEAR(cueOut, 2400, 200);
    }

    // Status 1 is for audio that cannot be read or is not there, 2 for arguments that are refused.
    // Scan.ogg does not exist either, yet gives 2, so the extension counts before the missing file
    // does.
    test::writeText(music + "/Bad.wav", "not audio");
    EXPECT_EQ(runTool({"level", music + "/Bad.wav"}).status, 1);
    EXPECT_EQ(runTool({"level", music + "/Missing.wav"}).status, 1);
    EXPECT_EQ(runTool({"level", music + "/Scan.ogg"}).status, 2);
    EXPECT_EQ(runTool({"level"}).status, 2);
}

TEST_F(IngestCommand, IngestProcessesTheRecordsAndEmptiesTheQueue) {
    if (lame().empty()) GTEST_SKIP() << "needs lame";
    const std::string a = item("Alpha"), b = item("Beta");
    // One call does both halves: it queues the two records, then works through the queue before it
    // exits.
    ToolRun r = runTool({"ingest", a, b}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("kav-tool: Process Audio\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kav-tool:   Alpha\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kav-tool:   Beta\n"), std::string::npos) << r.err;
    // A processed item has changed over completely: the record says MP3, the .mp3 is there and the
    // .wav is gone.
    for (const std::string& rec : {a, b}) {
        EXPECT_EQ(itemAudioType(rec), kAudioMp3);
        EXPECT_TRUE(fs::exists(itemBasePath(rec) + ".mp3"));
        EXPECT_FALSE(fs::exists(itemBasePath(rec) + ".wav"));
    }
    EXPECT_FALSE(fs::exists(queuePath));
}

TEST_F(IngestCommand, IngestRefusesWhatIsNotARecord) {
    const std::string a = item("Alpha");
    test::writeText(music + "/Notes.txt", "x");
    // The --fast case names a good record, which must still stay out of the queue. The last name
    // is 264 bytes long, more than the 255 that common file systems allow, so no such file is
    // created for it.
    const std::vector<std::vector<std::string>> cases = {
        {"ingest", music + "/Notes.txt"},
        {"ingest", music + "/Missing.raf"},
        {"ingest", "--fast", a},
        {"ingest", music + "/" + std::string(260, 'n') + ".raf"},
    };
    for (const auto& args : cases) {
        ToolRun r = runTool(args, {.errorsApart = true});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(fs::exists(queuePath));
    EXPECT_EQ(itemAudioType(a), kAudioWav);
}

TEST_F(IngestCommand, ThreeProcessesQueueingAtOnceLoseNoRecord) {
    constexpr int kProcesses = 3, kEach = 40;
    std::vector<pid_t> pids;
    std::set<std::string> all;
    for (int p = 0; p < kProcesses; ++p) {
        std::vector<std::string> args{"ingest", "--queue-only"};
        for (int i = 0; i < kEach; ++i) {
            const std::string record =
                music + "/P" + std::to_string(p) + "-" + std::to_string(i) + ".raf";
            // A bare section header is enough, since --queue-only does not go on to process the
            // audio.
            test::writeText(record, "[raf]\r\n");
            args.push_back(record);
            all.insert(record);
        }
        // All three processes are started before the first is waited for, so that their writes to
        // the queue can overlap.
        pids.push_back(test::spawnProgram(KAV_BINARY_DIR "/app/kav-tool", args,
                                          test::environmentWith({}),
                                          common.file("out" + std::to_string(p))));
    }
    for (pid_t pid : pids) {
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::vector<std::string> records = IngestQueue(queuePath).records();
    // Both checks are needed: the set alone would hide a record queued twice, and the count alone
    // would hide a lost record made up for by a duplicate. The total is 3 * 40 = 120.
    EXPECT_EQ(records.size(), all.size());
    EXPECT_EQ(std::set<std::string>(records.begin(), records.end()), all);
}

TEST_F(IngestCommand, AnItemThatKillsTheJobTwiceIsGivenUpAndTheNextProcessed) {
    if (lame().empty()) GTEST_SKIP() << "needs lame";
    // The encoder of the components folder hangs on "Crash" (as a file that kills the
    // job would) and tells its pid; it encodes every other item with lame.
    const std::string marker = common.file("hanging");
    // The loop leaves the last argument, the output path, in $out. The pid goes to a .tmp file
    // that is then renamed, so the marker never appears half written; exec keeps that pid for the
    // sleep, which makes it the right one to kill.
    test::writeScript(components + "/lame", "#!/bin/sh\nfor a; do out=$a; done\n"
                                            "case \"$out\" in */Crash*) echo $$ >'" +
                                                marker + ".tmp'; mv '" + marker + ".tmp' '" +
                                                marker +
                                                "'; exec sleep 60;; esac\n"
                                                "exec '" +
                                                lame() + "' \"$@\"\n");
    const std::string crash = item("Crash"), fine = item("Fine");

    // Two runs are killed while they convert Crash.
    for (int run = 0; run < 2; ++run) {
        // A marker left by the first run would end the second run's wait at once, with an old pid
        // in it.
        fs::remove(marker);
        std::vector<std::string> args{"ingest"};
        // Only the first run names the records; the second has to find them in the queue file.
        if (run == 0) args.insert(args.end(), {crash, fine});
        const pid_t tool =
            test::spawnProgram(KAV_BINARY_DIR "/app/kav-tool", args, test::environmentWith({}),
                               common.file("run" + std::to_string(run)));
        ASSERT_GT(tool, 0);
        const bool hung =
            test::eventually([&] { return fs::exists(marker); }, std::chrono::seconds(30));
        ::kill(tool, SIGKILL);
        ::waitpid(tool, nullptr, 0);
        // SIGKILL on the tool does not reach its child, so the sleeping encoder is killed by its
        // own pid. The tool has to go first, or it could see the encoder fail and change the queue
        // before it is read below.
        if (hung) ::kill(std::stoi(test::readText(marker)), SIGKILL);
        ASSERT_TRUE(hung) << test::readText(common.file("run" + std::to_string(run)));
        const auto q = IngestQueue(queuePath).read();
        ASSERT_TRUE(q);
        EXPECT_EQ(q->records, (std::vector<std::string>{crash, fine}));
        // The count is 0 after the first run and 1 after the second, which started with Crash
        // already waiting. Both records are still queued, as Crash never finished.
        EXPECT_EQ(q->resumeCount, run);
    }

    // The third start gives up on Crash alone and converts Fine.
    ToolRun r = runTool({"ingest"}, {.errorsApart = true});
    // One item given up makes the status 1, even though Fine was converted.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("given up on " + crash), std::string::npos) << r.err;
    EXPECT_EQ(itemAudioType(fine), kAudioMp3);
    EXPECT_FALSE(fs::exists(itemBasePath(fine) + ".wav"));
    // The item given up keeps its WAV and its type; it only leaves the queue, whose file is gone
    // at the end.
    EXPECT_EQ(itemAudioType(crash), kAudioWav);
    EXPECT_TRUE(fs::exists(itemBasePath(crash) + ".wav"));
    EXPECT_FALSE(fs::exists(itemBasePath(crash) + ".mp3"));
    EXPECT_FALSE(fs::exists(queuePath));
}

} // namespace
} // namespace kav
