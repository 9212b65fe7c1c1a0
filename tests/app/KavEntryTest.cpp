// The player as real processes: a headless kav on a temporary data root with the wav sound
// back end, driven by second copies of kav and by kav-tool remote, as a shell would.
#include "audio/WavFileWriter.h"
#include "control/InstanceChannel.h"
#include "core/ItemRecord.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"
#include "tests/app/ProcessSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kKav = KAV_BINARY_DIR "/app/kav";
const std::string kTool = KAV_BINARY_DIR "/app/kav-tool";

// Processes are slower than threads to come up under the sanitizers.
template <class Done>
bool poll(Done&& done, std::chrono::milliseconds limit = 20s) {
    return test::eventually(done, limit);
}

struct Outcome {
    int status = -1;
    std::string out; // standard output, with standard error unless kept apart
    std::string err; // standard error, when kept apart
};

class KavEntry : public ::testing::Test {
protected:
    void SetUp() override {
        env_["KAV_COMMON_APPDATA"] = root_.path().string();
        env_["KAV_AUDIO"] = "wav:" + wavs_.path().string();
        env_["TZ"] = "UTC0";
        env_.erase("DISPLAY");
        env_.erase("WAYLAND_DISPLAY");
        // A player that begins stopped, with two short music tracks to choose from.
        fs::create_directories(music());
        writeSetting(dataFolder() + "/settings.ini", "autostart=false");
        for (const char* name : {"Track One", "Track Two"}) musicTrack(name);
    }

    void TearDown() override {
        for (pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (pid_t pid : detached_) ::kill(pid, SIGKILL);
    }

    std::string dataFolder(const std::string& instance = "") const {
        const std::string root = root_.path().string() + "/Orlenfeld/KAV";
        return instance.empty() ? root : root + "/" + instance;
    }
    std::string music() const { return dataFolder() + "/Music"; }
    std::string socket(const std::string& instance = "") const {
        return instanceSocketPath(dataFolder() + "/run", instance);
    }

    static void writeSetting(const std::string& file, const std::string& line) {
        fs::create_directories(fs::path(file).parent_path());
        test::writeText(file, "[settings]\r\n" + line + "\r\n");
    }

    // Thirty seconds of a quiet tone: longer than the output's read-ahead, so that the
    // next track starts only when this one is skipped.
    void musicTrack(const std::string& name, const std::string& instance = "") {
        const std::string record = dataFolder(instance) + "/Music/" + name + ".raf";
        fs::create_directories(dataFolder(instance) + "/Music");
        setItemAudioType(record, kAudioWav);
        WavFileWriter writer(itemAudioPath(record), 8000, 1, 0);
        std::vector<Sample> block(8000);
        for (size_t i = 0; i < block.size(); ++i) block[i] = i % 20 < 10 ? 4096 : -4096;
        for (int i = 0; i < 30; ++i) writer.write(block);
    }

    std::vector<std::string> environment() const { return test::environmentWith(env_, unset_); }

    // Starts a program with its output in a file of the test (standard error in `errFile`
    // when one is given); does not wait.
    pid_t spawn(const std::string& program, const std::vector<std::string>& args,
                const std::string& outFile, const std::string& errFile = "") {
        const pid_t pid = test::spawnProgram(program, args, environment(), outFile, errFile);
        EXPECT_GE(pid, 0) << program;
        return pid;
    }

    // Runs a program to its end (killed after 30 s) and returns its status and output.
    Outcome run(const std::string& program, const std::vector<std::string>& args,
                bool errorsApart = false) {
        const std::string name = "run-" + std::to_string(runs_++);
        const std::string out = temp_.file(name + ".txt");
        const std::string err = errorsApart ? temp_.file(name + ".err") : "";
        const pid_t pid = spawn(program, args, out, err);
        Outcome r;
        if (pid < 0) return r;
        int status = 0;
        const bool ended = poll([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30s);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << program << " did not end";
        }
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = test::readText(out);
        if (errorsApart) r.err = test::readText(err);
        return r;
    }

    Outcome kav(const std::vector<std::string>& args) { return run(kKav, args); }
    // Standard output and standard error apart.
    Outcome kavApart(const std::vector<std::string>& args) { return run(kKav, args, true); }
    Outcome remote(const std::vector<std::string>& args) {
        std::vector<std::string> a{"remote"};
        a.insert(a.end(), args.begin(), args.end());
        return run(kTool, a);
    }

    // A player that stays a child of the test, so the test can end it whatever happens.
    pid_t startPlayer(const std::vector<std::string>& args, const std::string& instance = "") {
        const pid_t pid = spawn(kKav, args, playerOutput(instance));
        if (pid > 0) children_.push_back(pid);
        EXPECT_TRUE(poll([&] { return answers(instance); })) << "player " << instance;
        return pid;
    }

    std::string playerOutput(const std::string& instance) const {
        return temp_.file("player-" + instance + ".txt");
    }

    // Ends a player that a start detached, found by the socket it listens on.
    void endDetached(const std::string& socketPath) {
        if (!fs::exists(socketPath)) return;
        const auto peer = platform::UnixSocket::connect(socketPath).peer();
        if (peer) ::kill(peer->pid, SIGKILL);
    }

    bool answers(const std::string& instance) {
        std::vector<std::string> args{"0"};
        if (!instance.empty()) args.insert(args.end(), {"--instance", instance});
        const Outcome r = remote(args);
        return r.status == 0 && r.out == "1\n";
    }

    // A process that is not there or only waits to be reaped (by whoever adopted it).
    static bool gone(pid_t pid) {
        const std::string stat = test::readText("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
    }

    bool ended(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return false;
        std::erase(children_, pid);
        return true;
    }

    // Every line of a log of an instance, over all its day files.
    std::string log(const std::string& name, const std::string& instance = "") const {
        std::string all;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dataFolder(instance) + "/Logs", ec))
            if (f.path().filename().string().rfind(name + " ", 0) == 0)
                all += test::readText(f.path().string());
        return all;
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    test::TempFolder root_{"kav-e2e"};
    test::TempFolder wavs_{"kav-e2e-wav"};
    test::TempFolder temp_{"kav-e2e-out"};
    std::map<std::string, std::string> env_;
    std::vector<std::string> unset_; // taken out of the environment
    std::vector<pid_t> children_;
    std::vector<pid_t> detached_;
    int runs_ = 0;
};

TEST_F(KavEntry, SecondCopiesAndKavToolDriveTheRunningPlayer) {
    const pid_t player = startPlayer({"-service"});
    EXPECT_EQ(remote({"13"}).out, "1\n"); // stopped: autostart is off

    // A second copy hands "-play" over and ends; the running player starts.
    const Outcome play = kav({"-play"});
    EXPECT_EQ(play.status, 0) << play.out;
    EXPECT_EQ(remote({"13"}).out, "0\n");
    ASSERT_TRUE(poll([&] { return count(log("Music Log"), "Track ") >= 1; })) << log("System Log");
    const fs::path device = wavs_.path() / "device1.wav";
    EXPECT_TRUE(poll([&] { return fs::exists(device) && fs::file_size(device) > 44; }));

    // Skip starts the next track at once.
    EXPECT_EQ(count(log("Music Log"), "Track "), 1u);
    EXPECT_EQ(kav({"-skip"}).status, 0);
    EXPECT_TRUE(poll([&] { return count(log("Music Log"), "Track ") == 2; })) << log("Music Log");

    // A Player Stop command at the head of the playlist stops the player when reached:
    // the switches of one command line run in order.
    EXPECT_EQ(kav({"-clear", "-cmdstop", "-skip"}).status, 0);
    EXPECT_TRUE(poll([&] {
        return log("System Log").find("Playlist -- Stop") != std::string::npos;
    })) << log("System Log");
    EXPECT_TRUE(poll([&] { return remote({"13"}).out == "1\n"; }));

    // Commands by number: start again, then the playing time left is a number of ms.
    EXPECT_EQ(remote({"4"}).out, "1\n");
    EXPECT_EQ(remote({"13"}).out, "0\n");
    EXPECT_EQ(remote({"99"}).out, "0\n"); // unknown codes do nothing
    EXPECT_EQ(remote({"12", "No Such Track"}).status, 0);

    // "-exit" ends the player cleanly.
    EXPECT_EQ(kav({"-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); })) << "the player did not end";
    const std::string system = log("System Log");
    EXPECT_EQ(count(system, "KAV Ambiora Run"), 1u) << system;
    EXPECT_EQ(count(system, "KAV Ambiora Exit"), 1u) << system;
    EXPECT_FALSE(fs::exists(socket()));
}

TEST_F(KavEntry, WithoutAPlayerToolsSayNoPlayerAnswers) {
    const Outcome r = remote({"0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("kav-tool: no player"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(remote({"x"}).status, 2);
    EXPECT_EQ(remote({"0", "--instance", "../up"}).status, 2);
}

TEST_F(KavEntry, AnotherInstanceRunsSideBySide) {
    const pid_t first = startPlayer({"-service"});
    const pid_t second = startPlayer({"-service", "-x", "Shop2"}, "Shop2");
    EXPECT_TRUE(fs::exists(socket("Shop2")));
    EXPECT_EQ(remote({"13"}).out, "1\n");
    EXPECT_EQ(remote({"4", "--instance", "Shop2"}).out, "1\n"); // start only the second
    EXPECT_EQ(remote({"13", "--instance", "Shop2"}).out, "0\n");
    EXPECT_EQ(remote({"13"}).out, "1\n");

    EXPECT_EQ(kav({"-x", "Shop2", "-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(second); }));
    EXPECT_TRUE(answers("")); // the default player plays on
    EXPECT_NE(log("System Log", "Shop2").find("KAV Ambiora Exit"), std::string::npos);
    EXPECT_EQ(log("System Log").find("KAV Ambiora Exit"), std::string::npos);

    // SIGTERM ends a player through its end sequence too.
    ::kill(first, SIGTERM);
    EXPECT_TRUE(poll([&] { return ended(first); }));
    EXPECT_NE(log("System Log").find("KAV Ambiora Exit"), std::string::npos);
}

TEST_F(KavEntry, AStartWithArgumentsRelaunchesADetachedPlayer) {
    // As from a shell: "kav -play" returns at once and the player goes on in the background.
    const Outcome start = kav({"-x", "Bg", "-play"});
    EXPECT_EQ(start.status, 0) << start.out;
    ASSERT_TRUE(poll([&] { return answers("Bg"); }));
    // The player's process id, from the kernel's record of the socket's other end.
    const auto peer = platform::UnixSocket::connect(socket("Bg")).peer();
    ASSERT_TRUE(peer);
    detached_.push_back(peer->pid);
    EXPECT_NE(::getsid(peer->pid), ::getsid(0));              // a session of its own
    EXPECT_EQ(remote({"13", "--instance", "Bg"}).out, "0\n"); // "-play" reached it
    EXPECT_EQ(remote({"3", "--instance", "Bg"}).out, "1\n");
    EXPECT_TRUE(poll([&] { return gone(peer->pid); })) << "the player did not end";
    EXPECT_NE(log("System Log", "Bg").find("KAV Ambiora Exit"), std::string::npos);
}

TEST_F(KavEntry, TheUpperCaseInstanceSwitchReachesTheDefaultPlayer) {
    const pid_t player = startPlayer({"-service"});
    // At the entry "-X" is no instance switch: the default player gets the command line,
    // whose own handling ignores case and so selects "Other" there.
    EXPECT_EQ(kav({"-X", "Other", "-play"}).status, 0);
    EXPECT_FALSE(fs::exists(socket("Other")));
    EXPECT_TRUE(poll(
        [&] { return log("System Log", "Other").find("KAV Ambiora Run") != std::string::npos; }));
    EXPECT_EQ(kav({"-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); }));
}

TEST_F(KavEntry, OneProcessServesAnInstanceInAnySpelling) {
    const pid_t player = startPlayer({"-service", "-x", "Shop2"}, "Shop2");
    // The player list spells it "Shop2"; other spellings reach the same process.
    const Outcome stop = kav({"-x", "shop2", "-stop"});
    EXPECT_EQ(stop.status, 0) << stop.out;
    EXPECT_EQ(remote({"13", "--instance", "Shop2"}).out, "1\n");
    // A start that would be the player itself hands over too, and ends.
    const Outcome second = kav({"-service", "-x", "SHOP2", "-play"});
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(remote({"13", "--instance", "Shop2"}).out, "0\n");
    std::vector<std::string> sockets;
    for (const auto& f : fs::directory_iterator(dataFolder() + "/run"))
        if (f.path().extension() == ".sock") sockets.push_back(f.path().filename().string());
    EXPECT_EQ(sockets, std::vector<std::string>{"KAVShop2.sock"});
    for (const char* spelling : {"shop2", "SHOP2"}) endDetached(socket(spelling));

    EXPECT_EQ(kav({"-x", "SHOP2", "-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); }));
    EXPECT_EQ(count(log("System Log", "Shop2"), "KAV Ambiora Exit"), 1u);
    EXPECT_FALSE(fs::exists(dataFolder("shop2")));
}

TEST_F(KavEntry, AMissingBaseFolderIsMadeWithTheDataRoot) {
    const fs::path base = root_.path() / "not" / "there" / "yet";
    env_["KAV_COMMON_APPDATA"] = base.string();
    const pid_t player = startPlayer({"-service"});
    EXPECT_TRUE(fs::is_directory(base / "Orlenfeld" / "KAV" / "Music"));
    EXPECT_TRUE(fs::exists(base / "Orlenfeld" / "KAV" / "run" / "KAV.sock"));
    EXPECT_EQ(kav({"-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); })) << test::readText(playerOutput(""));
}

TEST_F(KavEntry, ALongDataRootKeepsItsSocketsInItsOwnRunFolder) {
    // Too long for "<data root>/run/KAV.sock" to be a socket address, and no per-user
    // runtime folder: the sockets still lie in the data root, where no other user can
    // make the folder first.
    const fs::path base = root_.path() / std::string(90, 'l');
    fs::create_directories(base);
    env_["KAV_COMMON_APPDATA"] = base.string();
    unset_.push_back("XDG_RUNTIME_DIR");
    const fs::path run = base / "Orlenfeld" / "KAV" / "run";
    ASSERT_GT((run / "KAV.sock").string().size(), platform::kMaxSocketPathChars);
    const pid_t player = startPlayer({"-service"});
    EXPECT_TRUE(fs::is_socket(run / "KAV.sock"));
    EXPECT_EQ(kav({"-play"}).status, 0);
    EXPECT_EQ(remote({"13"}).out, "0\n");
    EXPECT_EQ(kav({"-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); })) << test::readText(playerOutput(""));
    EXPECT_FALSE(fs::exists(run / "KAV.sock"));
}

TEST_F(KavEntry, HelpVersionAndUnknownSwitchesStartNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // begins standard output
        std::string err; // in standard error
    };
    for (const Case& c :
         {Case{{"--help"}, 0, "Usage: kav ", ""}, Case{{"-h"}, 0, "Usage: kav ", ""},
          Case{{"--version"}, 0, "kav (KAV Ambiora) ", ""},
          Case{{"-x", "Shop2", "--frobnicate"}, 2, "", "kav: unknown switch '--frobnicate'"}}) {
        SCOPED_TRACE(c.args.back());
        const Outcome r = kavApart(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        if (c.out.empty()) EXPECT_EQ(r.out, "");
        if (c.err.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Nothing was started: not even the start lock's folder was made.
    EXPECT_FALSE(fs::exists(dataFolder() + "/run"));
    EXPECT_FALSE(fs::exists(dataFolder("Shop2")));
}

TEST_F(KavEntry, FilesThatFailAreToldToWhoeverNamedThem) {
    // The first process is the player: it tells, and plays on.
    const pid_t player = startPlayer({"-service", "-load", "gone.bpl"});
    EXPECT_NE(test::readText(playerOutput("")).find("kav: the player could not load"),
              std::string::npos)
        << test::readText(playerOutput(""));

    // A second copy gets the result of its command line back.
    const std::string cwd = fs::current_path().string();
    const Outcome missing = kavApart({"-load", "missing.bpl", "-play"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("could not load \"" + cwd + "/missing.bpl\""), std::string::npos)
        << missing.err;
    EXPECT_EQ(remote({"13"}).out, "0\n"); // the rest of the line ran
    const Outcome unknown = kavApart({"notes.txt"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("notes.txt\": it is no .kav, .ann or .bpl file"), std::string::npos)
        << unknown.err;
    const Outcome none = kavApart({"-skip", "-load"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("names no file"), std::string::npos) << none.err;
    const std::string system = log("System Log");
    EXPECT_NE(system.find("load file failed: \"" + cwd + "/missing.bpl\""), std::string::npos);
    EXPECT_NE(system.find("Error: Unknown file type"), std::string::npos) << system;

    EXPECT_EQ(kav({"-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); }));
}

TEST_F(KavEntry, ASecondCopyNamingThePlayingInstanceSelectsItAgain) {
    for (const char* name : {"Track One", "Track Two"}) musicTrack(name, "Cafe");
    // Cafe starts on (autostart is on by default) with one "KAV Ambiora Run", although
    // its own command line names it once more.
    const pid_t player = startPlayer({"-service", "-x", "Cafe"}, "Cafe");
    ASSERT_TRUE(poll([&] { return count(log("Music Log", "Cafe"), "Track ") >= 1; }));
    EXPECT_EQ(count(log("System Log", "Cafe"), "KAV Ambiora Run"), 1u) << log("System Log", "Cafe");

    // Named again, it starts again as when it was chosen, so a stopped Cafe plays.
    EXPECT_EQ(kav({"-x", "Cafe", "-stop"}).status, 0);
    EXPECT_EQ(remote({"13", "--instance", "Cafe"}).out, "1\n");
    EXPECT_EQ(kav({"-x", "Cafe", "-skip"}).status, 0);
    EXPECT_EQ(remote({"13", "--instance", "Cafe"}).out, "0\n");
    // "-exit" after the name: the stopped player is turned on again before it ends.
    EXPECT_EQ(kav({"-x", "Cafe", "-stop"}).status, 0);
    EXPECT_EQ(kav({"-x", "Cafe", "-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return ended(player); }));
    const std::string system = log("System Log", "Cafe");
    EXPECT_EQ(count(system, "KAV Ambiora Run"), 5u) << system;
    const std::string last = system.substr(system.rfind("KAV Ambiora Run"));
    const size_t on = last.find("Player \"Cafe\" is on.");
    EXPECT_NE(on, std::string::npos) << last;
    EXPECT_LT(on, last.find("KAV Ambiora Exit")) << last;
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// The service manager's end of a notify socket: a datagram socket the player writes to.
class NotifySocket {
public:
    explicit NotifySocket(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~NotifySocket() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    // Every message that has come, one line each.
    const std::string& read() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) break;
            got_.append(buffer, size_t(n)).push_back('\n');
        }
        return got_;
    }

private:
    std::string path_;
    int fd_ = -1;
    std::string got_;
};

TEST_F(KavEntry, TheServiceTellsTheManagerItIsReadyThatItPlaysAndThatItStops) {
    writeSetting(dataFolder() + "/settings.ini", "autostart=true");
    NotifySocket manager(temp_.file("notify.sock"));
    env_["NOTIFY_SOCKET"] = temp_.file("notify.sock");
    env_["WATCHDOG_USEC"] = "600000";
    startPlayer({"-service"});
    EXPECT_TRUE(poll([&] {
        const std::string& m = manager.read();
        return m.find("READY=1\n") != std::string::npos &&
               m.find("STATUS=Playing: Track ") != std::string::npos &&
               count(m, "WATCHDOG=1\n") >= 3;
    })) << manager.read();
    EXPECT_EQ(kav({"-exit"}).status, 0);
    EXPECT_TRUE(poll([&] { return manager.read().find("STOPPING=1\n") != std::string::npos; }))
        << manager.read();
}

// kav-tool status against a headless player on the wav back end, in the three player
// states: off as it starts, suspended when switched on with nothing to play, on once a
// track is queued.
TEST_F(KavEntry, StatusTellsTheStateWhatPlaysAndEachOutput) {
    writeSetting(dataFolder() + "/settings.ini",
                 "autostart=false\r\nautoselectmusic=false\r\nsequence=false");
    startPlayer({"-service"});
    auto status = [&](std::vector<std::string> extra = {}) {
        std::vector<std::string> a{"status"};
        a.insert(a.end(), extra.begin(), extra.end());
        return run(kTool, a, true);
    };
    Outcome r = status();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Player        Default, off\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Output 1      device "), std::string::npos) << r.out;

    EXPECT_EQ(remote({"4"}).out, "1\n");
    EXPECT_TRUE(poll([&] { return status().out.find(", suspended\n") != std::string::npos; }))
        << status().out;

    EXPECT_EQ(remote({"12", "Track One"}).out, "1\n");
    EXPECT_TRUE(poll([&] {
        const std::string json = status({"--json"}).out;
        return json.find("\"state\": \"on\"") != std::string::npos &&
               json.find("\"playing\": \"Track One\"") != std::string::npos &&
               json.find("\"health\": \"ok\"") != std::string::npos;
    })) << status({"--json"}).out;

    EXPECT_EQ(status({"--bogus"}).status, 2);
    EXPECT_EQ(status({"--instance", "Nobody"}).status, 1);
    EXPECT_EQ(kav({"-exit"}).status, 0);
}

} // namespace
} // namespace kav
