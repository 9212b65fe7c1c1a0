/*
 * Checks the start of the program up to the point where a player runs: the reading of the
 * arguments, and runProgramEntry, which makes the decisions. The sequence takes a guard, looks for
 * a running copy and hands the command line to it. If no copy answers, it either starts the
 * program again with "-block" or becomes the player itself. FakeHost stands in for the system,
 * plays back prepared answers and logs each step, so the tests compare the exact order of calls.
 * The guard must be held during the look and free before a wait or a relaunch.
 */
#include "control/ProgramEntry.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace kav {
namespace {

using Args = std::vector<std::string>;

// With several switches the last one wins, and a name is cut to 32 characters, so 40 letters come
// back as 32. No switch, or one without a name after it, gives the empty name of the default
// player.
TEST(ProgramEntry, FindsTheInstanceSwitchWithExactCase) {
    const struct {
        Args argv;
        std::string instance;
    } cases[] = {
        {{"kav"}, ""},
        {{"kav", "-x", "Shop2", "-play"}, "Shop2"},
        {{"kav", "-X", "Shop2", "-play"}, ""}, // upper case is not the switch here
        {{"kav", "-play", "-x"}, ""},          // no name follows
        {{"kav", "-x", "A", "-x", "B"}, "B"},
        {{"kav", "-x", std::string(40, 'n')}, std::string(32, 'n')},
        {{"-x", "argv0"}, ""}, // the program path is no argument
    };
    for (const auto& c : cases) EXPECT_EQ(entryInstanceName(c.argv), c.instance) << c.argv.size();
}

// A relaunch needs at least one argument, and "-block" counts only as the last one. That ending
// keeps the new process from relaunching itself once more. "-install", "-logon" and "-service"
// prevent it only in first place.
TEST(ProgramEntry, RelaunchesWithBlockOnlyWhenTheRulesSaySo) {
    const struct {
        Args argv;
        bool relaunch;
    } cases[] = {
        {{"kav"}, false},
        {{"kav", "-play"}, true},
        {{"kav", "-play", "-block"}, false},
        {{"kav", "-play", "-BLOCK"}, true}, // exact case
        {{"kav", "-block", "-play"}, true},
        {{"kav", "-install", "-play"}, false},
        {{"kav", "-logon"}, false},
        {{"kav", "-service"}, false},
        {{"kav", "-Service"}, true},
        {{"kav", "-play", "-service"}, true}, // only the first argument counts
    };
    for (const auto& c : cases) EXPECT_EQ(needsBlockRelaunch(c.argv), c.relaunch) << c.argv.back();
    EXPECT_EQ(blockRelaunchArguments(Args{"kav", "-play"}), (Args{"kav", "-play", "-block"}));
}

// The running copy may have another working folder, so relative file names are resolved before
// they are handed over. The folder is only put in front: "../up.bpl" keeps its dots.
TEST(ProgramEntry, HandsFileNamesOverAsAbsolutePaths) {
    const std::string here = "/home/shop/lists";
    const struct {
        Args argv;
        Args handed;
    } cases[] = {
        {{"kav", "list.bpl"}, {"kav", here + "/list.bpl"}},
        {{"kav", "-load", "sub/list.bpl"}, {"kav", "-load", here + "/sub/list.bpl"}},
        {{"kav", "-LOAD", "../up.bpl"}, {"kav", "-LOAD", here + "/../up.bpl"}},
        // What follows "-load" is a file even when it looks like a switch.
        {{"kav", "-load", "-odd.bpl"}, {"kav", "-load", here + "/-odd.bpl"}},
        // The instance name is no file, in either case; neither are switches.
        {{"kav", "-x", "Shop2", "-play"}, {"kav", "-x", "Shop2", "-play"}},
        {{"kav", "-X", "Shop2", "a.kav"}, {"kav", "-X", "Shop2", here + "/a.kav"}},
        // Absolute and empty names, a "-load" at the end, and the program path stay.
        {{"kav", "/srv/p.ann", "", "-load"}, {"kav", "/srv/p.ann", "", "-load"}},
        {{"kav", "-x"}, {"kav", "-x"}},
        {{"relative/kav", "-skip"}, {"relative/kav", "-skip"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handoverArguments(c.argv, here), c.handed) << c.argv.back();
    // Without a working folder nothing can be resolved.
    EXPECT_EQ(handoverArguments(Args{"kav", "a.bpl"}, ""), (Args{"kav", "a.bpl"}));
}

// Records what the start sequence did, in order.
class FakeHost final : public EntryHost {
public:
    // Taken from the front, one for each look. When none is left, the host reports that no player
    // runs.
    std::deque<InstanceAnswer> answers; // one per look for a running copy; then noPlayer
    bool display = true;
    bool guardFails = false;
    // Follows the guard through the sequence, so the methods below can check that each step finds
    // it in the right state.
    bool guardHeld = false;
    std::vector<std::string> log;
    Args handedOver;
    // Starts as a dash, because an empty name is a real result that stands for the default player.
    std::string handedTo = "-";
    Args relaunched;
    PlayerStart started;
    bool guardHeldWhenStarted = false;
    bool guardHeldWhenRelaunched = false;

    // The attempt is logged before it can fail, so a failed one shows in the log too. Taking a
    // guard that is already held fails the test.
    bool takeGuard() override {
        log.push_back("take");
        if (guardFails) return false;
        EXPECT_FALSE(guardHeld);
        guardHeld = true;
        return true;
    }
    void releaseGuard() override {
        log.push_back("release");
        EXPECT_TRUE(guardHeld);
        guardHeld = false;
    }
    // The guard has to be held while looking, so that two processes starting together cannot both
    // find no player. The arguments are copied, as a span does not own what it points to.
    InstanceAnswer handOver(const std::string& instance,
                            std::span<const std::string> argv) override {
        log.push_back("look");
        EXPECT_TRUE(guardHeld);
        handedTo = instance;
        handedOver.assign(argv.begin(), argv.end());
        if (answers.empty()) return {InstanceAnswer::Status::noPlayer, 0, "none"};
        InstanceAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool relaunch(const Args& argv) override {
        log.push_back("relaunch");
        guardHeldWhenRelaunched = guardHeld;
        relaunched = argv;
        return true;
    }
    // Waiting with the guard held would block the very copy that the second look hopes to find.
    void waitBeforeLogonRetry() override {
        log.push_back("wait");
        EXPECT_FALSE(guardHeld);
    }
    bool displayPresent() override { return display; }
    // The player takes over the guard and releases it itself. A second release by the caller would
    // trip the check in releaseGuard.
    int runPlayer(const PlayerStart& start, const Args&) override {
        log.push_back("player");
        guardHeldWhenStarted = guardHeld;
        started = start;
        releaseGuard();
        return 0;
    }
    void reportError(std::string_view line) override {
        log.push_back("error: " + std::string(line));
    }
};

// An answer with result 1, meaning that the running copy accepted the command line. A result of 0
// is a refusal.
const InstanceAnswer kHandled{InstanceAnswer::Status::answered, 1, ""};

using Log = std::vector<std::string>;

TEST(ProgramEntry, HandsTheCommandLineToARunningCopyAndEnds) {
    FakeHost host;
    host.answers = {kHandled};
    const Args argv{"kav", "-x", "Shop2", "-skip"};
    EXPECT_EQ(runProgramEntry(argv, host), 0);
    EXPECT_EQ(host.log, (Log{"take", "look", "release"}));
    EXPECT_EQ(host.handedTo, "Shop2");
    // Nothing in these arguments is a file name, so they arrive unchanged, including the instance
    // switch.
    EXPECT_EQ(host.handedOver, argv);
}

TEST(ProgramEntry, HandsFileNamesOverResolvedInItsOwnWorkingFolder) {
    FakeHost host;
    host.answers = {kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-load", "list.bpl"}, host), 0);
    EXPECT_EQ(host.handedOver,
              (Args{"kav", "-load", (std::filesystem::current_path() / "list.bpl").string()}));
}

// The upper-case switch does not choose an instance, so the look goes to the default player
// although a name follows.
TEST(ProgramEntry, TheUpperCaseInstanceSwitchLooksForTheDefaultPlayer) {
    FakeHost host;
    host.answers = {kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-X", "Shop2"}, host), 0);
    EXPECT_EQ(host.handedTo, "");
}

// A copy that breaks off or refuses still exists, so no second player may be started. The guard is
// released first, then the error is reported and the exit code is 1.
TEST(ProgramEntry, AFailedOrRefusedHandOverEndsWithAnError) {
    for (const InstanceAnswer& answer :
         {InstanceAnswer{InstanceAnswer::Status::failed, 0, "broke off"},
          InstanceAnswer{InstanceAnswer::Status::answered, 0, ""}}) {
        FakeHost host;
        host.answers = {answer};
        EXPECT_EQ(runProgramEntry({"kav", "-play"}, host), 1);
        ASSERT_EQ(host.log.size(), 4u);
        EXPECT_EQ(host.log[2], "release");
        EXPECT_EQ(host.log[3].rfind("error: ", 0), 0u);
        EXPECT_TRUE(host.relaunched.empty());
    }
}

TEST(ProgramEntry, StartsItselfAgainWithBlockWhenNoCopyRuns) {
    FakeHost host;
    EXPECT_EQ(runProgramEntry({"kav", "-play"}, host), 0);
    EXPECT_EQ(host.log, (Log{"take", "look", "release", "relaunch"}));
    // The new process has to take the guard itself, so it must be free before the relaunch.
    EXPECT_FALSE(host.guardHeldWhenRelaunched);
    EXPECT_EQ(host.relaunched, (Args{"kav", "-play", "-block"}));
}

// With "-block" at the end the process stays and runs the player while it still holds the guard.
// No other start can slip in between the look and the player.
TEST(ProgramEntry, TheRelaunchedProcessBecomesThePlayer) {
    FakeHost host;
    host.display = false;
    EXPECT_EQ(runProgramEntry({"kav", "-x", "Bar", "-play", "-block"}, host), 0);
    EXPECT_EQ(host.log, (Log{"take", "look", "player", "release"}));
    EXPECT_TRUE(host.guardHeldWhenStarted);
    EXPECT_EQ(host.started.instanceName, "Bar");
    EXPECT_FALSE(host.started.serviceMode);
    EXPECT_TRUE(host.started.headless); // no display
}

// Service mode runs without a window even when a display is present. An ordinary start is headless
// only when there is none.
TEST(ProgramEntry, ChoosesServiceModeAndTheView) {
    const struct {
        Args argv;
        bool display;
        bool service;
        bool headless;
    } cases[] = {
        {{"kav"}, true, false, false},           {{"kav"}, false, false, true},
        {{"kav", "-service"}, true, true, true}, {{"kav", "-service", "-play"}, true, true, true},
        {{"kav", "-logon"}, true, false, false},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.display = c.display;
        EXPECT_EQ(runProgramEntry(c.argv, host), 0);
        EXPECT_TRUE(host.relaunched.empty());
        EXPECT_EQ(host.started.serviceMode, c.service) << c.argv.size();
        EXPECT_EQ(host.started.headless, c.headless) << c.argv.size();
    }
}

// At logon another copy may still be starting, so a first look without success is followed by a
// wait and a second look. Only when that one also finds nobody does this process become the
// player, without a relaunch.
TEST(ProgramEntry, ALogonStartWaitsAndLooksOnceMore) {
    FakeHost host;
    host.answers = {{InstanceAnswer::Status::noPlayer, 0, ""}, kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-logon"}, host), 0);
    EXPECT_EQ(host.log, (Log{"take", "look", "release", "wait", "take", "look", "release"}));

    FakeHost alone;
    EXPECT_EQ(runProgramEntry({"kav", "-logon"}, alone), 0);
    EXPECT_EQ(alone.log,
              (Log{"take", "look", "release", "wait", "take", "look", "player", "release"}));
    EXPECT_TRUE(alone.guardHeldWhenStarted);

    // Exact case: "-LOGON" is an ordinary argument, so the process relaunches instead.
    FakeHost upper;
    EXPECT_EQ(runProgramEntry({"kav", "-LOGON"}, upper), 0);
    EXPECT_EQ(upper.log, (Log{"take", "look", "release", "relaunch"}));
}

// The name is checked before anything else. The error is the only step in the log, the guard is
// not touched, and exit code 2 sets this case apart from the failures that give 1.
TEST(ProgramEntry, RefusesAnInstanceNameThatIsNoFolderName) {
    for (const char* name : {"../other", "a/b", "..", "tab\there"}) {
        FakeHost host;
        EXPECT_EQ(runProgramEntry({"kav", "-x", name}, host), 2) << name;
        ASSERT_EQ(host.log.size(), 1u) << name;
        EXPECT_EQ(host.log[0].rfind("error: ", 0), 0u);
    }
}

// Without the guard the sequence stops right there: no look, no player, and no release of
// something it does not hold.
TEST(ProgramEntry, EndsWhenTheGuardCannotBeTaken) {
    FakeHost host;
    host.guardFails = true;
    EXPECT_EQ(runProgramEntry({"kav", "-play"}, host), 1);
    EXPECT_EQ(host.log, (Log{"take"}));
}

} // namespace
} // namespace kav
