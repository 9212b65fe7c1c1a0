/*
 * Starts small system programs through ChildProcess and follows them from the pipe on their input
 * to their exit status. The shell commands end with a chosen status, so the number that finish()
 * returns tells what the child went through.
 */
#include "platform/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace kav::platform {
namespace {

std::span<const std::byte> text(std::string_view s) {
    return {reinterpret_cast<const std::byte*>(s.data()), s.size()};
}

TEST(ChildProcess, PassesInputAndReportsTheExitStatus) {
    // The child counts what it reads: the status tells that all of it arrived.
    ChildProcess child = ChildProcess::startWithInputPipe(
        {"sh", "-c", "test \"$(wc -c)\" -eq 11 && exit 3; exit 4"});
    ASSERT_TRUE(child.isRunning());
    EXPECT_TRUE(child.writeInput(text("hello ")));
    EXPECT_TRUE(child.writeInput(text("world")));
    // wc reads until the end of its input, so finish() has to close the pipe before it waits.
    // "hello world" is 11 bytes, which gives status 3.
    EXPECT_EQ(child.finish(5000), 3);
    EXPECT_FALSE(child.isRunning());
    // The status is handed out once; after that there is no child to ask.
    EXPECT_EQ(child.finish(5000), -1);
}

TEST(ChildProcess, KillsAChildThatDoesNotEndInTime) {
    ChildProcess child = ChildProcess::startWithInputPipe({"sleep", "30"});
    ASSERT_TRUE(child.isRunning());
    // As in a shell, a child ended by a signal reports 128 plus the signal's number, here 137.
    EXPECT_EQ(child.finish(50), 128 + SIGKILL);
}

TEST(ChildProcess, TellsWithoutWaitingWhetherTheChildHasEnded) {
    ChildProcess child = ChildProcess::startWithInputPipe({"sh", "-c", "read x; exit 5"});
    ASSERT_TRUE(child.isRunning());
    EXPECT_FALSE(child.hasEnded()); // it waits for its input
    // The end of input makes `read` return, and the shell goes on to exit 5.
    child.closeInput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!child.hasEnded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(child.isRunning());
    EXPECT_EQ(child.finish(0), 5); // the status of the child collected on the way
    EXPECT_TRUE(ChildProcess().hasEnded());
}

TEST(ChildProcess, ProgramsThatDoNotExistDoNotStart) {
    ChildProcess child = ChildProcess::startWithInputPipe({"/no/such/program", "x"});
    EXPECT_FALSE(child.isRunning());
    EXPECT_FALSE(child.writeInput(text("x")));
    EXPECT_FALSE(ChildProcess::startWithInputPipe({}).isRunning());
    // The argument is one word, never a shell line.
    EXPECT_FALSE(ChildProcess::startWithInputPipe({"true; true"}).isRunning());
}

TEST(ChildProcess, WritingToAChildThatLeftFailsWithoutSigpipe) {
    ChildProcess child = ChildProcess::startWithInputPipe({"true"});
    ASSERT_TRUE(child.isRunning());
    // 200 blocks are about 13 MB, far more than a pipe holds by default, so the writes cannot all
    // succeed unread.
    std::vector<std::byte> block(65536);
    bool failed = false;
    for (int i = 0; i < 200 && !failed; ++i) failed = !child.writeInput(block);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(child.inputOpen());
    // A SIGPIPE that was merely blocked during the write would still be pending here.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
    EXPECT_EQ(child.finish(5000), 0);
}

} // namespace
} // namespace kav::platform
