// kav-tool import, run as a script would run it, and stopped with Ctrl-C.
#include "core/ItemRecord.h"
#include "platform/AtomicFile.h"
#include "tests/app/ProcessSupport.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::runTool;
using test::ToolRun;
using test::writeText;

std::string pattern(size_t n) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) b[i] = char(uint8_t(i * 13 + i / 509));
    return b;
}

TEST(ImportCommand, LoadsTheAudioAndShowsTheCopy) {
    test::TempFolder dir("tool-import");
    const std::string mp3 = pattern(100000);
    writeText(dir.file("in.mp3"), mp3);
    const std::string record = dir.file("Track.raf");

    ToolRun r = runTool({"import", record, dir.file("in.mp3")}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kav-tool: Copy File\n"
                     "kav-tool:   Track.mp3\n"
                     "kav-tool:   30%\n"
                     "kav-tool:   60%\n"
                     "kav-tool:   90%\n"
                     "kav-tool:   100%\n");
    EXPECT_EQ(readText(dir.file("Track.mp3")), mp3);
    EXPECT_EQ(itemAudioType(record), kAudioMp3);
    EXPECT_GT(itemAudioUpdate(record), 0);

    // A WAV file replaces it; a record spelled "Track.RAF" by another system is the same
    // item.
    fs::rename(record, dir.file("Track.RAF"));
    writeText(dir.file("in.WAV"), "wav data");
    r = runTool({"import", record, dir.file("in.WAV")}, {.errorsApart = true});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("Track.mp3")));
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(readText(dir.file("Track.wav")), "wav data");
    EXPECT_EQ(itemAudioType(dir.file("Track.RAF")), kAudioWav);
}

TEST(ImportCommand, BadArgumentsExit2AndTouchNothing) {
    test::TempFolder dir("tool-import-bad");
    writeText(dir.file("in.wav"), "x");
    writeText(dir.file("in.ogg"), "x");
    const std::string record = dir.file("Ad.raf");
    const std::vector<std::vector<std::string>> cases = {
        {"import"},
        {"import", record},
        {"import", record, dir.file("in.wav"), "extra"},
        {"import", dir.file("Ad.txt"), dir.file("in.wav")},
        {"import", record, dir.file("in.ogg")},
        {"import", record, dir.file("missing.wav")},
        {"import", record, dir.path().string() + "/sub.wav"},
        {"import", dir.file("no/Ad.raf"), dir.file("in.wav")},
    };
    fs::create_directory(dir.file("sub.wav"));
    for (const auto& args : cases) {
        ToolRun r = runTool(args, {.errorsApart = true});
        EXPECT_EQ(r.status, 2) << args.size() << " " << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(fs::exists(record));
    EXPECT_FALSE(fs::exists(dir.file("Ad.wav")));
}

// The source is a pipe the test feeds, so that the copy is under way when Ctrl-C comes.
TEST(ImportCommand, CtrlCStopsTheCopyAndLeavesTheItemAsItWas) {
    using namespace std::chrono_literals;
    test::TempFolder dir("tool-import-stop");
    const std::string record = dir.file("Ad.raf");
    writeText(record, "[raf]\r\naudiotype=0\r\n");
    writeText(dir.file("Ad.wav"), "old audio");
    const std::string source = dir.file("feed.mp3");
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    const std::string errFile = dir.file("err.txt");
    const pid_t pid = test::spawnProgram(KAV_BINARY_DIR "/app/kav-tool", {"import", record, source},
                                         test::environmentWith({}), dir.file("out.txt"), errFile);
    ASSERT_GT(pid, 0);
    // A test that fails half way leaves no tool behind waiting on the pipe.
    struct Reaper {
        pid_t pid;
        bool reaped = false;
        ~Reaper() {
            if (reaped) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{pid};
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    const int feed = ::open(source.c_str(), O_WRONLY); // waits for the tool to open it
    ASSERT_GE(feed, 0);
    const std::string piece(32768, 'm');
    ASSERT_EQ(::write(feed, piece.data(), piece.size()), ssize_t(piece.size()));
    // A pipe has no size: the first piece fills the bar.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (readText(errFile).find("100%") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_NE(readText(errFile).find("100%"), std::string::npos) << readText(errFile);
    ::kill(pid, SIGINT);
    // The copy notices at the end of a piece it waits for: the feed goes on (so the copy
    // never sees the end of its source) until the tool has gone.
    ::fcntl(feed, F_SETFL, ::fcntl(feed, F_GETFL) | O_NONBLOCK);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        (void)::write(feed, piece.data(), piece.size());
        std::this_thread::sleep_for(10ms);
    }
    ::close(feed);
    ASSERT_EQ(ended, pid);
    reaper.reaped = true;
    std::signal(SIGPIPE, oldPipe);

    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = readText(errFile);
    EXPECT_NE(err.find("kav-tool: stopped; " + record + " is as it was\n"), std::string::npos)
        << err;
    EXPECT_EQ(readText(dir.file("Ad.wav")), "old audio");
    EXPECT_EQ(itemAudioType(record), kAudioWav);
    EXPECT_EQ(itemAudioUpdate(record), 0);
    EXPECT_FALSE(fs::exists(dir.file("Ad.mp3")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(platform::copyTempPath(dir.file("Ad.mp3")))));
}

} // namespace
} // namespace kav
