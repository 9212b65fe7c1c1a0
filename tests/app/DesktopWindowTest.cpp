// The desktop program as real processes on an X server of its own (Xvfb): kav shows its
// window with the instance in the title, a second copy's "-play" reaches the window's
// player and "-exit" closes it; "-service" stays headless on a display as well.
#include "core/ItemRecord.h"
#include "tests/app/ProcessSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kKav = KAV_BINARY_DIR "/app/kav";
const std::string kTool = KAV_BINARY_DIR "/app/kav-tool";

// The first of the programs that exists on PATH's usual places.
std::string program(const std::string& name) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        if (fs::exists(dir + name)) return dir + name;
    }
    return name;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // An X server on a free display: it writes the number it took to its output.
        const std::string number = temp_.file("display.txt");
        xvfb_ = test::spawnProgram(
            program("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            test::environmentWith({}), number, temp_.file("xvfb.err"));
        ASSERT_GT(xvfb_, 0) << "Xvfb could not be started";
        ASSERT_TRUE(test::eventually(
            [&] { return test::readText(number).find('\n') != std::string::npos; }, 20s))
            << test::readText(temp_.file("xvfb.err"));
        display_ = ":" + test::readText(number).substr(0, test::readText(number).find('\n'));
        // The user's folders of its own too, so that no other run on the machine shares
        // a registry file or Qt's runtime folder with these players.
        fs::create_directories(root_.path() / "runtime");
        fs::permissions(root_.path() / "runtime", fs::perms::owner_all);
        env_ = {{"KAV_COMMON_APPDATA", root_.path().string()},
                {"XDG_CONFIG_HOME", (root_.path() / "config").string()},
                {"XDG_DATA_HOME", (root_.path() / "data").string()},
                {"XDG_RUNTIME_DIR", (root_.path() / "runtime").string()},
                {"KAV_AUDIO", "null"},
                {"TZ", "UTC0"},
                {"DISPLAY", display_}};
        // libxkbcommon hands strndup a keymap text without a terminator, which is
        // allowed; the sanitizer's strict string checks would end the player for it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env_["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":strict_string_checks=0";
        fs::create_directories(data() + "/Music");
        test::writeText(data() + "/settings.ini", "[settings]\r\nautostart=false\r\n");
    }

    void TearDown() override {
        for (pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
        }
    }

    std::string data() const { return root_.path().string() + "/Orlenfeld/KAV"; }

    struct Outcome {
        int status = -1;
        std::string out;
    };
    Outcome run(const std::string& prog, const std::vector<std::string>& args) {
        const std::string out = temp_.file("run-" + std::to_string(runs_++) + ".txt");
        const pid_t pid = test::spawnProgram(prog, args, test::environmentWith(env_), out);
        Outcome r;
        if (pid < 0) return r;
        int status = 0;
        if (!test::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << prog << " did not end";
        }
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = test::readText(out);
        return r;
    }

    pid_t startKav(const std::vector<std::string>& args) {
        const std::string out = temp_.file("kav-" + std::to_string(runs_++) + ".txt");
        const pid_t pid = test::spawnProgram(kKav, args, test::environmentWith(env_), out);
        EXPECT_GT(pid, 0);
        if (pid > 0) {
            children_.push_back(pid);
            playerOutputs_[pid] = out;
        }
        return pid;
    }

    // Names of the visible windows whose title begins with "KAV Ambiora".
    std::vector<std::string> windows() {
        const Outcome r = run(program("xdotool"), {"search", "--onlyvisible", "--name",
                                                   "^KAV Ambiora", "getwindowname", "%@"});
        std::vector<std::string> names;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) names.push_back(line);
        return names;
    }
    bool showsWindow(const std::string& title) {
        const bool shown = test::eventually(
            [&] {
                for (const std::string& n : windows())
                    if (n == title) return true;
                return false;
            },
            60s);
        if (!shown) {
            // What the players said and where they wait, whether the X server lives, and
            // every window it has, shown or not.
            for (pid_t pid : children_) {
                const std::string proc = "/proc/" + std::to_string(pid);
                ADD_FAILURE() << "player " << pid << " waits in "
                              << test::readText(proc + "/wchan") << ", said: "
                              << test::readText(playerOutputs_[pid]);
            }
            ADD_FAILURE() << "X server " << (::kill(xvfb_, 0) == 0 ? "alive" : "gone")
                          << "; windows: "
                          << run(program("xdotool"), {"search", "--name", "KAV", "getwindowname", "%@"}).out;
        }
        return shown;
    }

    // The player has ended (and is reaped) with status 0.
    bool endedCleanly(pid_t pid) {
        int status = -1;
        const bool ended =
            test::eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s);
        if (ended) std::erase(children_, pid);
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string remote(const std::vector<std::string>& args) {
        std::vector<std::string> a{"remote"};
        a.insert(a.end(), args.begin(), args.end());
        return run(kTool, a).out;
    }

    test::TempFolder root_{"kav-desktop"};
    test::TempFolder temp_{"kav-desktop-out"};
    pid_t xvfb_ = -1;
    std::string display_;
    std::map<std::string, std::string> env_;
    std::vector<pid_t> children_;
    std::map<pid_t, std::string> playerOutputs_;
    int runs_ = 0;
};

TEST_F(DesktopWindow, ShowsItsWindowAndASecondCopyClosesIt) {
    const pid_t player = startKav({});
    ASSERT_TRUE(showsWindow("KAV Ambiora"));
    EXPECT_EQ(run(kKav, {"-exit"}).status, 0);
    EXPECT_TRUE(endedCleanly(player));
    EXPECT_TRUE(windows().empty());
    EXPECT_NE(test::readText(data() + "/Logs/" +
                             fs::directory_iterator(data() + "/Logs")->path().filename().string())
                  .find("KAV Ambiora Exit"),
              std::string::npos);
}

TEST_F(DesktopWindow, AnExtraPlayerNamesItselfInTheTitle) {
    const pid_t player = startKav({"-x", "Shop2"});
    ASSERT_TRUE(showsWindow("KAV Ambiora [Shop2]"));
    EXPECT_EQ(run(kKav, {"-x", "Shop2", "-exit"}).status, 0);
    EXPECT_TRUE(endedCleanly(player));
}

TEST_F(DesktopWindow, ASecondPlayReachesTheWindowsPlayer) {
    const pid_t player = startKav({});
    ASSERT_TRUE(showsWindow("KAV Ambiora"));
    EXPECT_EQ(remote({"13"}), "1\n"); // stopped: autostart is off
    EXPECT_EQ(run(kKav, {"-play"}).status, 0);
    EXPECT_TRUE(test::eventually([&] { return remote({"13"}) == "0\n"; }, 30s));
    EXPECT_EQ(remote({"3"}), "1\n"); // the remote exit ends it as well
    EXPECT_TRUE(endedCleanly(player));
}

TEST_F(DesktopWindow, TheF8HotKeyBringsTheHiddenWindowBack) {
    test::writeText(data() + "/settings.ini", "[settings]\r\nautostart=false\r\nhotkeys=true\r\n");
    const pid_t player = startKav({});
    ASSERT_TRUE(showsWindow("KAV Ambiora"));
    EXPECT_EQ(run(kKav, {"-hide"}).status, 0);
    ASSERT_TRUE(test::eventually([&] { return windows().empty(); }, 30s));
    // The key goes to the root window's grab, whichever window has the keyboard.
    EXPECT_EQ(run(program("xdotool"), {"key", "F8"}).status, 0);
    EXPECT_TRUE(showsWindow("KAV Ambiora"));
    EXPECT_EQ(remote({"3"}), "1\n");
    EXPECT_TRUE(endedCleanly(player));
}

TEST_F(DesktopWindow, TheServiceStaysHeadlessOnADisplay) {
    const std::string out = temp_.file("service.txt");
    const pid_t player = test::spawnProgram(kKav, {"-service"}, test::environmentWith(env_), out);
    ASSERT_GT(player, 0);
    children_.push_back(player);
    // The headless view writes its notices to standard output; the window would not.
    ASSERT_TRUE(test::eventually(
        [&] { return test::readText(out).find("Player \"Default\" is off.") != std::string::npos; },
        60s));
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(remote({"3"}), "1\n");
    EXPECT_TRUE(endedCleanly(player));
}

} // namespace
} // namespace kav
