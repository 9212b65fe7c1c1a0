#include "control/ProgramEntryHost.h"
#include "control/InstanceChannel.h"
#include "core/LoopDispatcher.h"
#include "platform/RunLock.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

namespace kav {
namespace {

using kav::test::TempFolder;

// Ends its loop on the exit command, as the controller does after its end sequence.
class FakePlayer final : public CommandTarget {
public:
    explicit FakePlayer(RunLoop& loop) : loop_(loop) {}
    int32_t onCommandLine(const std::vector<std::string>& argv) override {
        std::lock_guard lock(mutex);
        commandLines.push_back(argv);
        return 1;
    }
    int32_t onRemoteCommand(int code, const std::optional<std::string>&) override {
        if (code == kRemoteExit) loop_.post([this] { loop_.quit(); });
        return code == kRemoteIsStopped ? 0 : 1;
    }
    size_t lines() {
        std::lock_guard lock(mutex);
        return commandLines.size();
    }

    std::mutex mutex;
    std::vector<std::vector<std::string>> commandLines;

private:
    RunLoop& loop_;
};

using test::eventually;

TEST(ProgramEntryHost, RunsThePlayerTakesHandOversAndEndsOnSigterm) {
    TempFolder root{"entryhost"};
    std::atomic<FakePlayer*> published{nullptr};
    PlayerStart seen;
    ProgramEntryHost host(root.path().string(),
                          [&](const PlayerStart& start, RunLoop& loop, std::string&) {
                              seen = start;
                              auto p = std::make_unique<FakePlayer>(loop);
                              published = p.get(); // after `seen`, for the test thread
                              return p;
                          });
    const std::vector<std::string> ownArgs{"kav", "-x", "Shop2", "-play", "-block"};
    std::atomic<int> status{-1};
    std::thread running([&] { status = runProgramEntry(ownArgs, host); });

    const std::string runDir = root.path().string() + "/run";
    const std::string socket = instanceSocketPath(runDir, "Shop2");
    ASSERT_TRUE(eventually([&] { return published != nullptr && published.load()->lines() == 1; }));
    FakePlayer* player = published;
    {
        std::lock_guard lock(player->mutex);
        EXPECT_EQ(player->commandLines[0], ownArgs);
    }
    EXPECT_EQ(seen.instanceName, "Shop2");
    EXPECT_TRUE(std::filesystem::exists(socket));

    // The guard is free once the own command line is done.
    platform::RunLock guard = platform::RunLock::open(startGuardPath(runDir));
    ASSERT_TRUE(eventually([&] { return guard.tryAcquire(); }));
    guard.release();

    // A second copy of the same instance hands over and ends; it builds no player.
    bool secondBuilt = false;
    ProgramEntryHost second(root.path().string(), [&](const PlayerStart&, RunLoop&, std::string&) {
        secondBuilt = true;
        return std::unique_ptr<CommandTarget>();
    });
    // A file it names reaches the player resolved in the second copy's working folder.
    const std::vector<std::string> skip{"kav", "-x", "Shop2", "-skip", "-load", "list.bpl"};
    EXPECT_EQ(runProgramEntry(skip, second), 0);
    EXPECT_FALSE(secondBuilt);
    ASSERT_EQ(player->lines(), 2u);
    {
        std::lock_guard lock(player->mutex);
        std::vector<std::string> expected = skip;
        expected.back() = (std::filesystem::current_path() / "list.bpl").string();
        EXPECT_EQ(player->commandLines[1], expected);
    }

    const InstanceAnswer stopped = sendRemoteCommand(socket, kRemoteIsStopped, std::nullopt, 5000);
    EXPECT_EQ(stopped.status, InstanceAnswer::Status::answered);
    EXPECT_EQ(stopped.result, 0);

    // SIGTERM becomes the exit command; the player's loop ends and the socket goes.
    ::kill(::getpid(), SIGTERM);
    running.join();
    EXPECT_EQ(status.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(sendRemoteCommand(socket, 0, std::nullopt, 1000).status,
              InstanceAnswer::Status::noPlayer);
}

// A loop of the caller's own, as a window's start brings its GUI loop: counts its runs.
class CountingLoop final : public RunLoop {
public:
    explicit CountingLoop(int& runs) : runs_(runs) {}
    void post(Task task) override { loop_.post(std::move(task)); }
    void startTimer(int id, int64_t delayMs, Task onFire) override {
        loop_.startTimer(id, delayMs, std::move(onFire));
    }
    void killTimer(int id) override { loop_.killTimer(id); }
    void run() override {
        ++runs_;
        loop_.run();
    }
    void quit() override { loop_.quit(); }

private:
    int& runs_;
    LoopDispatcher loop_;
};

TEST(ProgramEntryHost, RunsThePlayerOnTheLoopItIsGiven) {
    TempFolder root{"entryhost"};
    int runs = 0;
    const RunLoop* made = nullptr;
    const RunLoop* given = nullptr;
    PlayerStart asked;
    ProgramEntryHost host(
        root.path().string(),
        [&](const PlayerStart&, RunLoop& loop, std::string&) {
            given = &loop;
            auto p = std::make_unique<FakePlayer>(loop);
            // The player ends as soon as its loop runs.
            loop.post([player = p.get()] { player->onRemoteCommand(kRemoteExit, std::nullopt); });
            return p;
        },
        [&](const PlayerStart& start) {
            asked = start;
            auto loop = std::make_unique<CountingLoop>(runs);
            made = loop.get();
            return loop;
        });
    EXPECT_EQ(runProgramEntry({"kav", "-x", "Shop3", "-block"}, host), 0);
    EXPECT_EQ(asked.instanceName, "Shop3");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(given, made);
    EXPECT_EQ(runs, 1);
}

TEST(ProgramEntryHost, APlayerThatCannotBeBuiltEndsWithAnError) {
    TempFolder root{"entryhost"};
    ProgramEntryHost host(root.path().string(),
                          [](const PlayerStart&, RunLoop&, std::string& error) {
                              error = "no sound device";
                              return std::unique_ptr<CommandTarget>();
                          });
    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgramEntry({"kav"}, host), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kav: no sound device\n");
    EXPECT_FALSE(std::filesystem::exists(root.path() / "run" / "KAV.sock"));
}

} // namespace
} // namespace kav
