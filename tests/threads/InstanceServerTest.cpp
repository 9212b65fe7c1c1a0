#include "control/InstanceServer.h"
#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/InstanceClient.h"
#include "core/Clock.h"
#include "core/LoopDispatcher.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

using kav::test::TempFolder;

// Answers each command with code * 10 + the length of its name, and records what came.
class FakeTarget final : public CommandTarget {
public:
    int32_t onCommandLine(const std::vector<std::string>& argv) override {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::this_thread::get_id(), dispatcherThread);
        commandLines.push_back(argv);
        return 1;
    }
    int32_t onRemoteCommand(int code, const std::optional<std::string>& name) override {
        EXPECT_EQ(std::this_thread::get_id(), dispatcherThread);
        EXPECT_EQ(inside.fetch_add(1), 0) << "two requests ran at once";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int32_t result = code * 10 + (name ? int32_t(name->size()) : -1);
        {
            std::lock_guard lock(mutex);
            names.push_back(name);
        }
        inside.fetch_sub(1);
        return result;
    }

    // Written by the loop thread before it runs its first task and compared on that same thread,
    // so it needs no lock.
    std::thread::id dispatcherThread;
    std::mutex mutex;
    // This and names are filled on the loop thread and read by the tests, hence the mutex.
    std::vector<std::vector<std::string>> commandLines;
    std::vector<std::optional<std::string>> names;
    std::atomic<int> inside{0};
};

// The loop, with a count of the tasks posted to it.
class CountingDispatcher final : public Dispatcher {
public:
    explicit CountingDispatcher(Dispatcher& inner) : inner_(inner) {}
    void post(Task task) override {
        // Counted before forwarding: a nonzero count says that a post has begun, not that the loop
        // already holds the task.
        ++posts;
        inner_.post(std::move(task));
    }
    void startTimer(int id, int64_t delayMs, Task onFire) override {
        inner_.startTimer(id, delayMs, std::move(onFire));
    }
    void killTimer(int id) override { inner_.killTimer(id); }
    std::atomic<int> posts{0};

private:
    Dispatcher& inner_;
};

class InstanceServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must not exist yet, or mkdir fails. The mode shuts out other users; the test
        // of foreign peers widens it on purpose.
        ASSERT_EQ(::mkdir(runDir.c_str(), 0770), 0);
        // Kept short because one test leaves a silent peer connected and has another sender wait
        // behind it.
        server.setPeerTimeoutMs(300);
        ASSERT_TRUE(server.start(socketPath)) << server.error();
    }
    void runLoop() {
        loopThread = std::thread([this] {
            target.dispatcherThread = std::this_thread::get_id();
            // Set after the thread id is stored, so once runLoop sees it true, the target can
            // check its caller.
            ready = true;
            loop.run();
        });
        while (!ready) std::this_thread::yield();
    }
    void TearDown() override {
        loop.quit();
        // False when a test was skipped before runLoop or has joined the thread itself.
        if (loopThread.joinable()) loopThread.join();
        // The test that stops the server itself makes this a second stop, so stop has to bear
        // being repeated.
        server.stop();
    }

    // Sends a request by hand and reads the result (nothing when the server closes).
    std::optional<int32_t> rawRequest(uint32_t kind, std::span<const std::byte> payload,
                                      uint32_t announcedLength) {
        platform::UnixSocket s = platform::UnixSocket::connect(socketPath);
        // A non-fatal check, since ASSERT macros work only in functions that return void.
        EXPECT_TRUE(s.isOpen());
        // The announced length is a separate argument so that a header can promise more bytes than
        // are sent.
        const auto header = encodeInstanceHeader(kind, announcedLength);
        // Nothing is returned for a failed send as well as for a closed connection; a refusal
        // comes back as the number 0.
        if (!s.sendAll(header, 2000) || !s.sendAll(payload, 2000)) return std::nullopt;
        ReceivedMessage reply = receiveInstanceMessage(s, 5000);
        if (reply.status != ReceivedMessage::Status::ok) return std::nullopt;
        return decodeResult(reply.payload);
    }

    TempFolder folder{"server"};
    std::string runDir = folder.file("run");
    std::string socketPath = runDir + "/KAV.sock";
    LoopDispatcher loop;
    CountingDispatcher counting{loop};
    FakeTarget target;
    // Declared after the loop, the dispatcher and the target it is built from, so it is destroyed
    // before them.
    InstanceServer server{counting, target};
    std::thread loopThread;
    std::atomic<bool> ready{false};
};

TEST_F(InstanceServerTest, RunsCommandsOnTheDispatcherAndReturnsTheirResults) {
    runLoop();
    // Without a name the result is code * 10 - 1, as in -3 giving -31. The 300-letter name is
    // expected to arrive cut to 260 letters: 11 * 10 + 260 = 370.
    const struct {
        int32_t code;
        std::optional<std::string> name;
        int32_t result;
    } cases[] = {{0, std::nullopt, -1},
                 {9, "Opening Hours", 103},
                 {12, "", 120},
                 {-3, std::nullopt, -31},
                 {11, std::string(300, 'x'), 370}};
    for (const auto& c : cases) {
        const InstanceAnswer a = sendRemoteCommand(socketPath, c.code, c.name, 5000);
        ASSERT_EQ(a.status, InstanceAnswer::Status::answered) << a.error;
        EXPECT_EQ(a.result, c.result) << c.code;
    }
}

TEST_F(InstanceServerTest, HandsTheCommandLineOverAndAnswersOne) {
    runLoop();
    std::vector<std::string> argv{"/usr/bin/kav", "-x", "Shop2", "-play"};
    // Makes 204 arguments, more than a hand-over carries.
    for (int i = 0; i < 200; ++i) argv.push_back("-a" + std::to_string(i));
    const InstanceAnswer a = handOverCommandLine(socketPath, argv, 5000);
    ASSERT_EQ(a.status, InstanceAnswer::Status::answered) << a.error;
    EXPECT_EQ(a.result, 1);
    std::lock_guard lock(target.mutex);
    ASSERT_EQ(target.commandLines.size(), 1u);
    // Only the first 128 arguments arrive, the last of them "-a123"; the rest are dropped without
    // failing the hand-over.
    ASSERT_EQ(target.commandLines[0].size(), 128u);
    EXPECT_TRUE(std::equal(argv.begin(), argv.begin() + 128, target.commandLines[0].begin()));
}

TEST_F(InstanceServerTest, RefusesHandOversOfAnyOtherSizeWithZero) {
    runLoop();
    std::vector<std::byte> payload = encodeHandover(std::vector<std::string>{"kav", "-play"});
    // One byte too few and one too many show that the size must match exactly, not merely be large
    // enough.
    for (size_t size : {size_t(0), size_t(100), kHandoverBytes - 1, kHandoverBytes + 1}) {
        std::vector<std::byte> p = payload;
        // Cuts the encoded hand-over or pads it with zero bytes, while the announced length stays
        // true to what is sent.
        p.resize(size);
        // An empty optional does not equal 0, so a server that just closed the connection would
        // fail here.
        EXPECT_EQ(rawRequest(1, p, uint32_t(size)), 0) << size;
    }
    // A request too big to read is answered without reading it.
    EXPECT_EQ(rawRequest(1, {}, 10u << 20), 0);
    // An unknown kind and a malformed command are refused the same way.
    EXPECT_EQ(rawRequest(77, payload, uint32_t(payload.size())), 0);
    const std::byte shortCommand[3] = {};
    EXPECT_EQ(rawRequest(2, shortCommand, 3), 0);
    {
        // The zeros are the server's own answers: no refused request got as far as the target.
        std::lock_guard lock(target.mutex);
        EXPECT_TRUE(target.commandLines.empty());
        EXPECT_TRUE(target.names.empty());
    }
    // The server still serves.
    EXPECT_EQ(sendRemoteCommand(socketPath, 4, std::nullopt, 5000).result, 39);
}

TEST_F(InstanceServerTest, ClosesOnGarbageAndOnPeersThatSayNothing) {
    runLoop();
    {
        platform::UnixSocket s = platform::UnixSocket::connect(socketPath);
        const std::string junk = "GET / HTTP/1.0\r\n\r\n";
        ASSERT_TRUE(s.sendAll(std::as_bytes(std::span(junk)), 1000));
        // Unlike a bad size or kind, which gets an answer of 0, a header that makes no sense gets
        // no answer at all.
        EXPECT_EQ(receiveInstanceMessage(s, 5000).status, ReceivedMessage::Status::failed);
    }
    // Connected and silent: the others do not wait behind it.
    platform::UnixSocket silent = platform::UnixSocket::connect(socketPath);
    // The socket stays open until the test ends, so only the server's own time-out can free the
    // next sender.
    ASSERT_TRUE(silent.isOpen());
    const InstanceAnswer a = sendRemoteCommand(socketPath, 1, std::nullopt, 15000);
    EXPECT_EQ(a.status, InstanceAnswer::Status::answered) << a.error;
    EXPECT_EQ(a.result, 9);
}

TEST_F(InstanceServerTest, ServesManySendersOneAtATime) {
    runLoop();
    std::vector<std::thread> senders;
    std::atomic<int> right{0};
    for (int t = 0; t < 6; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                // Thread t sends a name of t letters, 0 to 5. With i from 0 to 4, i * 10 + t is
                // different for all 30 requests, so an answer given to the wrong sender is not
                // counted as right.
                const std::string name(size_t(t), 'n');
                const InstanceAnswer a = sendRemoteCommand(socketPath, i, name, 15000);
                if (a.status == InstanceAnswer::Status::answered && a.result == i * 10 + t) ++right;
            }
        });
    }
    for (auto& s : senders) s.join();
    EXPECT_EQ(right.load(), 30);
}

TEST_F(InstanceServerTest, StopAnswersAWaitingRequestWithZero) {
    // The dispatcher does not run, as when the player has left its loop.
    std::atomic<bool> answered{false};
    // Not atomic: the sender writes it, and the test reads it only after joining the sender.
    InstanceAnswer answer;
    std::thread sender([&] {
        answer = sendRemoteCommand(socketPath, 13, std::nullopt, 15000);
        answered = true;
    });
    // Wait until the request waits for the dispatcher.
    while (counting.posts == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(answered);
    // Must return although the posted task has not run, or the test would hang here.
    server.stop();
    sender.join();
    EXPECT_EQ(answer.status, InstanceAnswer::Status::answered) << answer.error;
    // The target would have returned 13 * 10 - 1 = 129, so the 0 comes from the stop.
    EXPECT_EQ(answer.result, 0);
    EXPECT_TRUE(target.names.empty());
    // The socket is gone: the next sender finds no player.
    EXPECT_EQ(sendRemoteCommand(socketPath, 0, std::nullopt, 1000).status,
              InstanceAnswer::Status::noPlayer);
    // A task the dispatcher runs later no longer reaches the target.
    runLoop();
    // Posted later than the task left over from the stopped request; the join then waits until the
    // loop has ended.
    loop.post([this] { loop.quit(); });
    loopThread.join();
    EXPECT_TRUE(target.names.empty());
}

TEST_F(InstanceServerTest, SilentClientsHoldUpNoOther) {
    runLoop();
    // Peers that may take a minute each: served one after another, twelve silent ones
    // would keep the next sender waiting for twelve minutes.
    InstanceServer patient{counting, target};
    patient.setPeerTimeoutMs(60000);
    const std::string path = runDir + "/KAVPatient.sock";
    ASSERT_TRUE(patient.start(path)) << patient.error();
    std::vector<platform::UnixSocket> silent;
    for (int i = 0; i < 12; ++i) {
        silent.push_back(platform::UnixSocket::connect(path));
        ASSERT_TRUE(silent.back().isOpen());
    }
    // Half a request is as silent as none.
    const auto header = encodeInstanceHeader(2, 100);
    ASSERT_TRUE(silent[0].sendAll(header, 1000));

    const InstanceAnswer a = sendRemoteCommand(path, 6, "x", 20000);
    EXPECT_EQ(a.status, InstanceAnswer::Status::answered) << a.error;
    EXPECT_EQ(a.result, 61);

    // With every connection slot held, the next sender gets in when one peer leaves.
    while (silent.size() < InstanceServer::kMaxConnections)
        silent.push_back(platform::UnixSocket::connect(path));
    std::atomic<bool> answered{false};
    std::thread late(
        [&] { answered = sendRemoteCommand(path, 4, std::nullopt, 20000).result == 39; });
    silent.back().close();
    late.join();
    EXPECT_TRUE(answered);
    silent.pop_back();

    // Stopping ends the held connections at once: each peer sees the end of the stream.
    patient.stop();
    for (platform::UnixSocket& s : silent) {
        std::byte b[1];
        EXPECT_FALSE(s.receiveAll(b, 20000));
        EXPECT_EQ(s.lastError(), 0) << "still held after stop()";
    }
}

// System Log lines, from any thread.
class RecordingLog final : public LogSink {
public:
    void systemLog(std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(text);
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Connects `times` times as user and group 65534 and returns how many were refused.
int refusedAsNobody(const std::string& path, int times) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        int refused = 0;
        for (int i = 0; i < times; ++i)
            if (sendRemoteCommand(path, 4, std::nullopt, 5000).status ==
                InstanceAnswer::Status::failed)
                ++refused;
        ::_exit(refused);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(InstanceServerTest, RefusedPeersAreLoggedOncePerUserAndMinute) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    runLoop();
    RecordingLog log;
    VirtualClock clock;
    InstanceServer guarded{counting, target, &log, clock};
    const std::string path = runDir + "/KAVGuarded.sock";
    ASSERT_TRUE(guarded.start(path)) << guarded.error();
    // Open the folder and socket to all, so that only the peer check stands in the way.
    ASSERT_EQ(::chmod(runDir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    EXPECT_EQ(refusedAsNobody(path, 5), 5);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Refused a request of user 65534 on the player socket"});
    clock.advanceMs(InstanceServer::kRefusalLogMs - 1);
    EXPECT_EQ(refusedAsNobody(path, 2), 2);
    EXPECT_EQ(log.lines().size(), 1u);
    clock.advanceMs(1);
    EXPECT_EQ(refusedAsNobody(path, 3), 3);
    EXPECT_EQ(log.lines().size(), 2u);
    // The own user is served, and not logged.
    EXPECT_EQ(sendRemoteCommand(path, 4, std::nullopt, 5000).result, 39);
    EXPECT_EQ(log.lines().size(), 2u);
    std::lock_guard lock(target.mutex);
    EXPECT_EQ(target.names.size(), 1u);
}

TEST_F(InstanceServerTest, RefusesPeersOutsideTheUserAndGroup) {
    // Only root can switch to another user and group in the child below.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    runLoop();
    // Open the folder and socket to all, so that only the peer check stands in the way.
    ASSERT_EQ(::chmod(runDir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(socketPath.c_str(), 0666), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has only the forking thread and acts purely as a client. It leaves through _exit,
    // so it neither runs the fixture's teardown nor removes the parent's folder.
    if (child == 0) {
        // The group goes first: once the user is no longer root, changing it would be refused.
        // Exit code 3 sets a failed switch apart from a wrongly answered command, which gives 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const InstanceAnswer a = sendRemoteCommand(socketPath, 4, std::nullopt, 5000);
        ::_exit(a.status == InstanceAnswer::Status::failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's command was answered";
    std::lock_guard lock(target.mutex);
    EXPECT_TRUE(target.names.empty());
}

} // namespace
} // namespace kav
