/*
 * Pins how a program start decides between handing its command line to a running copy, starting
 * itself again, becoming the player, or ending early. The helpers that only read an argument list
 * are checked with tables of rows. The start sequence itself runs against FakeHost, which answers
 * from a script and writes each step as a word into one log, so a test can compare the order of
 * steps as a whole. The recurring rule in those logs is that the guard is taken before the look
 * for a running copy and given back exactly once on each path.
 */
#include "control/ProgramEntry.h"

#include "control/Handover.h"
#include "core/Text.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace kav {
namespace {

using Args = std::vector<std::string>;

// With two "-x" the later one wins, and a name is cut to its first 32 bytes, so 40 letters come
// back as 32. The empty result stands for the default player, both when no "-x" is given and when
// nothing follows it.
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

// "-block" stops the relaunch only as the last argument; in front of "-play" it does not. A lone
// program path has nothing to relaunch for, and "-install", "-logon" and "-service" prevent it in
// first place.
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
    // The appended "-block" lands last, which is where needsBlockRelaunch looks for it. The new
    // process therefore does not start itself yet again.
    EXPECT_EQ(blockRelaunchArguments(Args{"kav", "-play"}), (Args{"kav", "-play", "-block"}));
}

// A relative name means something only in the working folder of the process it was typed for, and
// the running copy may have another. The folder is put in front as plain text: "../up.bpl" keeps
// its dots and becomes "/home/shop/lists/../up.bpl".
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
    std::deque<InstanceAnswer> answers; // one per look for a running copy; then noPlayer
    // The answer of displayPresent(); false makes a start headless even without "-service".
    bool display = true;
    bool guardFails = false;
    // Follows takeGuard() and releaseGuard(). The other calls check it or copy it, so a step on
    // the wrong side of the guard shows up.
    bool guardHeld = false;
    std::vector<std::string> log;
    Args handedOver;
    // Starts as "-" because "" is a real value, the default player. A test that finds "" thus
    // knows that a look took place.
    std::string handedTo = "-";
    Args relaunched;
    PlayerStart started;
    // Copies of guardHeld at the moment of the call. The test can look only after the sequence has
    // ended, when the guard is free again.
    bool guardHeldWhenStarted = false;
    bool guardHeldWhenRelaunched = false;
    std::vector<std::string> listed; // the player list
    int lookupsOutsideTheGuard = 0;
    // Kept apart from the log, so that an empty log still means that no guard, look or error was
    // involved when help is printed.
    std::string printed;

    // Logs before it can fail, so a refused guard leaves "take" in the log. Taking the guard twice
    // without a release fails the test.
    bool takeGuard() override {
        log.push_back("take");
        if (guardFails) return false;
        EXPECT_FALSE(guardHeld);
        guardHeld = true;
        return true;
    }
    // A second release fails the test, which catches a path that gives the guard back after
    // runPlayer() has already done so.
    void releaseGuard() override {
        log.push_back("release");
        EXPECT_TRUE(guardHeld);
        guardHeld = false;
    }
    // Matches without regard to case and gives back the spelling of the list, or the name as given
    // when none matches. It is counted but not logged, so the expected logs do not mention it.
    std::string listedInstanceName(const std::string& name) override {
        if (!guardHeld) ++lookupsOutsideTheGuard;
        for (const std::string& l : listed)
            if (equalsNoCase(l, name)) return l;
        return name;
    }
    // The span only borrows the caller's strings, so they are copied for the checks made after
    // runProgramEntry has returned. With several looks the last one's arguments remain. An empty
    // script means that no copy runs.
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
    // No real time passes here. The check holds the rule that the guard is free during the wait.
    void waitBeforeLogonRetry() override {
        log.push_back("wait");
        EXPECT_FALSE(guardHeld);
    }
    bool displayPresent() override { return display; }
    // The player is entered with the guard held and gives it back itself, as this fake does. That
    // is why "release" comes after "player" in the logs and the start sequence must not release
    // again.
    int runPlayer(const PlayerStart& start, const Args&) override {
        log.push_back("player");
        guardHeldWhenStarted = guardHeld;
        started = start;
        releaseGuard();
        return 0;
    }
    // The prefix lets a test tell an error line from the step words and find it at position 0.
    void reportError(std::string_view line) override {
        log.push_back("error: " + std::string(line));
    }
    void print(std::string_view text) override { printed += text; }
};

// An answer with result 1 ends the start with status 0. Result 0 counts as a refusal and ends it
// with status 1.
const InstanceAnswer kHandled{InstanceAnswer::Status::answered, 1, ""};

using Log = std::vector<std::string>;

TEST(ProgramEntry, HandsTheCommandLineToARunningCopyAndEnds) {
    FakeHost host;
    host.answers = {kHandled};
    const Args argv{"kav", "-x", "Shop2", "-skip"};
    EXPECT_EQ(runProgramEntry(argv, host), 0);
    EXPECT_EQ(host.log, (Log{"take", "look", "release"}));
    EXPECT_EQ(host.handedTo, "Shop2");
    EXPECT_EQ(host.handedOver, argv);
}

TEST(ProgramEntry, HandsFileNamesOverResolvedInItsOwnWorkingFolder) {
    FakeHost host;
    host.answers = {kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-load", "list.bpl"}, host), 0);
    EXPECT_EQ(host.handedOver,
              (Args{"kav", "-load", (std::filesystem::current_path() / "list.bpl").string()}));
}

// "-X" still travels in the arguments handed over, but it does not choose which copy is asked.
TEST(ProgramEntry, TheUpperCaseInstanceSwitchLooksForTheDefaultPlayer) {
    FakeHost host;
    host.answers = {kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-X", "Shop2"}, host), 0);
    EXPECT_EQ(host.handedTo, "");
}

// Neither a broken connection nor a refusal may lead to a relaunch, although "-play" would cause
// one if no copy ran. The guard is given back before the error is reported, so the log is take,
// look, release, error.
TEST(ProgramEntry, AFailedOrRefusedHandOverEndsWithAnError) {
    for (const InstanceAnswer& answer :
         {InstanceAnswer{InstanceAnswer::Status::failed, 0, "broke off"},
          InstanceAnswer{InstanceAnswer::Status::answered, 0, ""}}) {
        FakeHost host;
        host.answers = {answer};
        EXPECT_EQ(runProgramEntry({"kav", "-play"}, host), 1);
        // Must stop the test on failure, since the next lines index entries 2 and 3.
        ASSERT_EQ(host.log.size(), 4u);
        EXPECT_EQ(host.log[2], "release");
        EXPECT_EQ(host.log[3].rfind("error: ", 0), 0u);
        EXPECT_TRUE(host.relaunched.empty());
    }
}

// The script is empty, so the look finds no player. The guard has to be free before the relaunch
// because the new process begins by taking it itself.
TEST(ProgramEntry, StartsItselfAgainWithBlockWhenNoCopyRuns) {
    FakeHost host;
    EXPECT_EQ(runProgramEntry({"kav", "-play"}, host), 0);
    EXPECT_EQ(host.log, (Log{"take", "look", "release", "relaunch"}));
    EXPECT_FALSE(host.guardHeldWhenRelaunched);
    EXPECT_EQ(host.relaunched, (Args{"kav", "-play", "-block"}));
}

// "-block" at the end makes this process the player. It keeps the guard from the look until the
// player has it, so no gap opens in which another start could also find no copy running.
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

// A start is headless when it is in service mode or has no display: "-service" is headless even
// with display set to true. None of these rows relaunches, since they have no argument or begin
// with "-service" or "-logon".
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

// After the first look finds nothing, the guard is given back for the wait and taken again for a
// second look. An answer to that look ends the start; without one the process becomes the player
// itself, with no relaunch.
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

// The name is refused with status 2 before the guard is taken, so the error is the only log entry.
// The last name holds a tab character: the literal reads as "tab", a tab, then "here".
TEST(ProgramEntry, RefusesAnInstanceNameThatIsNoFolderName) {
    for (const char* name : {"../other", "a/b", "..", "tab\there"}) {
        FakeHost host;
        EXPECT_EQ(runProgramEntry({"kav", "-x", name}, host), 2) << name;
        ASSERT_EQ(host.log.size(), 1u) << name;
        EXPECT_EQ(host.log[0].rfind("error: ", 0), 0u);
    }
}

// The arguments are read from left to right and the first one that decides wins, so "-frob" before
// "--help" is refused. A value is skipped along with its switch: "-h" after "-x" is an instance
// name, and "-odd.bpl" is refused alone but accepted after "-load".
TEST(ProgramEntry, HelpVersionAndUnknownSwitchesStartNothing) {
    enum class Then { usage, version, refused, runs };
    const struct {
        Args argv;
        Then then;
    } cases[] = {
        {{"kav", "--help"}, Then::usage},
        {{"kav", "-h"}, Then::usage},
        {{"kav", "-play", "--help"}, Then::usage},
        {{"kav", "--version"}, Then::version},
        {{"kav", "--bogus"}, Then::refused},
        {{"kav", "-x", "Cafe", "-frob", "--help"}, Then::refused}, // the first one decides
        {{"kav", "-H"}, Then::refused},
        {{"kav", "-"}, Then::refused},
        {{"kav", "-odd.bpl"}, Then::refused},
        // Every switch of the running copy, in any case; the values of "-x" and "-load"
        // and anything without a leading "-" are no switches.
        {{"kav", "-x", "-h", "-PLAY", "-Stop", "-restart", "-skip", "-cmdstop", "-cmdrestart",
          "-clear", "-hide", "-show", "-install", "-Update", "-X", "--version"},
         Then::runs},
        {{"kav", "-load", "-odd.bpl", "list.bpl", "", "-exit", "-logon", "-service"}, Then::runs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv.back());
        FakeHost host;
        // Lets the rows that do run end at the hand-over; the other rows never get as far as using
        // the answer.
        host.answers = {kHandled};
        const int status = runProgramEntry(c.argv, host);
        switch (c.then) {
        case Then::usage:
            EXPECT_EQ(status, 0);
            EXPECT_EQ(host.printed, usageText());
            EXPECT_NE(host.printed.find("-cmdrestart"), std::string::npos);
            EXPECT_TRUE(host.log.empty());
            break;
        case Then::version:
            EXPECT_EQ(status, 0);
            EXPECT_EQ(host.printed, versionText());
            EXPECT_TRUE(host.log.empty());
            break;
        case Then::refused:
            EXPECT_EQ(status, 2);
            EXPECT_TRUE(host.printed.empty());
            ASSERT_EQ(host.log.size(), 1u);
            EXPECT_EQ(host.log[0].rfind("error: unknown switch", 0), 0u) << host.log[0];
            break;
        case Then::runs:
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(host.printed.empty());
            EXPECT_EQ(host.log, (Log{"take", "look", "release"}));
            break;
        }
    }
}

// The name typed is matched against the player list while the guard is held, and the listed
// spelling is used from then on. "shop2" therefore reaches the copy that runs as "Shop2".
TEST(ProgramEntry, TheInstanceIsTheOneOfTheListedSpelling) {
    FakeHost running;
    running.listed = {"Cafe", "Shop2"};
    running.answers = {kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-x", "shop2", "-skip"}, running), 0);
    EXPECT_EQ(running.handedTo, "Shop2");
    EXPECT_EQ(running.lookupsOutsideTheGuard, 0);

    // The player a start becomes takes the listed spelling too; a new name stays as given.
    for (const auto& [given, served] : {std::pair{"SHOP2", "Shop2"}, std::pair{"New", "New"}}) {
        FakeHost alone;
        alone.listed = {"Shop2"};
        EXPECT_EQ(runProgramEntry({"kav", "-x", given, "-block"}, alone), 0);
        EXPECT_EQ(alone.handedTo, served);
        EXPECT_EQ(alone.started.instanceName, served);
    }

    // A list that names no folder is not followed.
    FakeHost broken;
    broken.listed = {"../cafe"};
    broken.answers = {kHandled};
    EXPECT_EQ(runProgramEntry({"kav", "-x", "cafe"}, broken), 0);
    EXPECT_EQ(broken.handedTo, "cafe");
}

// The result word carries the kind of problem and an index into the arguments handed over. Index 2
// of "kav -load gone.bpl" is the file, told with its resolved path; for a missing name the index
// points at "-load" itself.
TEST(ProgramEntry, AFileTheRunningCopyCouldNotLoadIsToldByName) {
    const std::string here = std::filesystem::current_path().string();
    const struct {
        Args argv;
        int32_t result;
        std::string told; // "" for none
    } cases[] = {
        {{"kav", "-load", "gone.bpl"},
         fileProblemResult(FileProblem::loadFailed, 2),
         "the player could not load \"" + here + "/gone.bpl\""},
        {{"kav", "-x", "Cafe", "notes.txt"},
         fileProblemResult(FileProblem::unknownKind, 3),
         "the player does not load \"" + here + "/notes.txt\": it is no .kav, .ann or .bpl file"},
        {{"kav", "-play", "-load"},
         fileProblemResult(FileProblem::missingName, 2),
         "\"-load\" at the end of the command line names no file"},
        {{"kav", ""}, fileProblemResult(FileProblem::loadFailed, 1), "an empty name"},
        {{"kav", "-play"}, kCommandLineDone, ""},
        {{"kav", "-play"}, 7, ""}, // no problem this version knows: done
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        FakeHost host;
        host.answers = {{InstanceAnswer::Status::answered, c.result, ""}};
        const int status = runProgramEntry(c.argv, host);
        if (c.told.empty()) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(host.log, (Log{"take", "look", "release"}));
            continue;
        }
        EXPECT_EQ(status, 1);
        ASSERT_EQ(host.log.size(), 4u);
        EXPECT_NE(host.log[3].find(c.told), std::string::npos) << host.log[3];
    }
}

// The largest index, 4000, does not fit in one byte, so a packing that kept only eight bits would
// fail here.
TEST(ProgramEntry, FileProblemsSurviveTheResultWord) {
    for (FileProblem p :
         {FileProblem::loadFailed, FileProblem::unknownKind, FileProblem::missingName}) {
        for (size_t index : {size_t(1), size_t(127), size_t(4000)}) {
            const auto decoded = decodeFileProblem(fileProblemResult(p, index));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->problem, p);
            EXPECT_EQ(decoded->argIndex, index);
        }
    }
    // Results that are no file problem must decode to nothing, or a plain answer would be told as
    // a file that failed.
    for (int32_t plain : {kCommandLineRefused, kCommandLineDone, -1, 0x40000})
        EXPECT_FALSE(decodeFileProblem(plain)) << plain;
}

// A guard that was not obtained is not released, and without it there is no look and no relaunch.
TEST(ProgramEntry, EndsWhenTheGuardCannotBeTaken) {
    FakeHost host;
    host.guardFails = true;
    EXPECT_EQ(runProgramEntry({"kav", "-play"}, host), 1);
    EXPECT_EQ(host.log, (Log{"take"}));
}

} // namespace
} // namespace kav
