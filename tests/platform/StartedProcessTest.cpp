/*
 * Starts real programs and checks how their end is told. Until a program has ended its exit status
 * is -1; after that it is the program's own code, or 128 plus the signal that killed it. Waits
 * take milliseconds and return false when the time runs out, which leaves the program alone.
 */
#include "platform/StartedProcess.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace kav::platform {
namespace {

namespace fs = std::filesystem;

TEST(StartedProcess, RunsAnArgumentVectorAndTellsItsEnd) {
    test::TempFolder dir("started");
    // Standard input is /dev/null: cat ends at once.
    StartedProcess cat = StartedProcess::start({"cat"});
    ASSERT_TRUE(cat.started());
    EXPECT_TRUE(cat.waitFor(10000));
    EXPECT_TRUE(cat.ended());
    EXPECT_EQ(cat.exitStatus(), 0);

    // Each argument is one word, whatever it holds.
    const std::string out = dir.file("args");
    // After sh -c the word behind the script becomes $0, here the output file, and the rest become
    // "$@". Each is printed with a bar after it, so a split or expanded word would show.
    StartedProcess sh = StartedProcess::start(
        {"sh", "-c", "printf '%s|' \"$@\" >\"$0\"; exit 3", out, "a b", "$(touch x); y"});
    ASSERT_TRUE(sh.waitFor(10000));
    EXPECT_EQ(sh.exitStatus(), 3);
    EXPECT_EQ(test::readText(out), "a b|$(touch x); y|");

    // $$ is the shell's own process id, so it kills itself: 128 + 9 gives 137.
    StartedProcess killed = StartedProcess::start({"sh", "-c", "kill -9 $$"});
    ASSERT_TRUE(killed.waitFor(10000));
    EXPECT_EQ(killed.exitStatus(), 128 + SIGKILL);
}

TEST(StartedProcess, AProgramThatDoesNotExistDoesNotStart) {
    EXPECT_FALSE(StartedProcess::start({"/no/such/program"}).started());
    EXPECT_FALSE(StartedProcess::start({}).started());
    StartedProcess none;
    EXPECT_FALSE(none.waitFor(10));
    EXPECT_EQ(none.exitStatus(), -1);
}

TEST(StartedProcess, AWaitThatEndsFirstLeavesTheProgramRunning) {
    test::TempFolder dir("started-left");
    const std::string done = dir.file("done");
    {
        // The wait of 20 ms ends long before the sleep of 300 ms. The block then destroys the
        // object while the program still runs, and the file appearing later proves that this did
        // not stop it.
        StartedProcess p = StartedProcess::start({"sh", "-c", "sleep 0.3; touch \"$0\"", done});
        ASSERT_TRUE(p.started());
        EXPECT_FALSE(p.waitFor(20));
        EXPECT_FALSE(p.ended());
        EXPECT_EQ(p.exitStatus(), -1);
    }
    EXPECT_TRUE(test::eventually([&] { return fs::exists(done); }));
}

} // namespace
} // namespace kav::platform
