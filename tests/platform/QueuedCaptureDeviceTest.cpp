// The capture core on its real thread, over a stream that the test feeds by hand: it yields
// a running count, only as many frames as the test has let arrive, and records its calls.
#include "platform/QueuedCaptureDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kav::platform {
namespace {

using namespace std::chrono_literals;

struct InputLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls; // "start", "drop", "close"
    size_t arrived = 0;             // frames recorded and not read yet
    int16_t next = 0;               // the value of the next sample
    int reads = 0;
    bool woken = false;
    bool failing = false;

    void arrive(size_t frames) {
        std::lock_guard lock(mutex);
        arrived += frames;
        changed.notify_all();
    }
    std::vector<std::string> callList() {
        std::lock_guard lock(mutex);
        return calls;
    }
    int readCount() {
        std::lock_guard lock(mutex);
        return reads;
    }
};

class HandFedStream final : public CaptureStream {
public:
    explicit HandFedStream(std::shared_ptr<InputLog> log) : log_(std::move(log)) {}

    PcmStreamOpen open(const PcmFormat& format, PcmOpenMode) override {
        channels_ = size_t(format.channels);
        return {PcmResult::ok, 100, {}};
    }
    void start() override { note("start"); }
    void drop() override {
        note("drop");
        std::lock_guard lock(log_->mutex);
        log_->arrived = 0;
    }
    int64_t read(std::span<int16_t> samples) override {
        std::lock_guard lock(log_->mutex);
        ++log_->reads;
        if (log_->failing) return -1;
        const size_t frames = std::min(samples.size() / channels_, log_->arrived);
        for (size_t i = 0; i < frames * channels_; ++i) samples[i] = log_->next++;
        log_->arrived -= frames;
        return int64_t(frames);
    }
    void wait(size_t frames, int timeoutMs) override {
        std::unique_lock lock(log_->mutex);
        auto ready = [&] { return log_->woken || (frames > 0 && log_->arrived >= frames); };
        if (timeoutMs < 0)
            log_->changed.wait(lock, ready);
        else
            log_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        log_->woken = false;
    }
    void wake() override {
        std::lock_guard lock(log_->mutex);
        log_->woken = true;
        log_->changed.notify_all();
    }
    void close() override { note("close"); }

private:
    void note(const char* call) {
        std::lock_guard lock(log_->mutex);
        log_->calls.emplace_back(call);
    }

    std::shared_ptr<InputLog> log_;
    size_t channels_ = 1;
};

struct Block {
    std::vector<int16_t> data;
    PcmBuffer header;
    explicit Block(size_t samples) : data(samples, -1) { header.memory = data; }
};

bool eventually(const std::function<bool()>& what) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!what()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class QueuedCaptureDeviceTest : public ::testing::Test {
protected:
    std::shared_ptr<InputLog> log = std::make_shared<InputLog>();
    std::atomic<int> notified{0};
    Block a{100}, b{100}, c{100};
    // Last, so that it closes before the blocks go.
    QueuedCaptureDevice device{std::make_unique<HandFedStream>(log)};

    void openWithBlocks(PcmFormat format = {8000, 1}) {
        ASSERT_EQ(device.open(format, PcmOpenMode::exact, [this] { ++notified; }), PcmResult::ok);
        for (Block* k : {&a, &b, &c}) ASSERT_TRUE(device.addBuffer(k->header));
    }
};

// Recorded samples fill the blocks in order, each coming back with a notification when
// full; stop() returns with the stream stopped and the block being filled given back as
// far as it got, and nothing more is read until start().
TEST_F(QueuedCaptureDeviceTest, FillsBlocksInOrderAndStopGivesBackThePartOne) {
    openWithBlocks();
    device.start();
    log->arrive(250);
    ASSERT_TRUE(eventually([&] { return b.header.done(); }));
    EXPECT_FALSE(c.header.done());
    EXPECT_GE(notified.load(), 1);
    device.stop();
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"start", "drop"}));
    ASSERT_TRUE(c.header.done());
    EXPECT_EQ(c.header.samples, 50u);
    int16_t expect = 0;
    for (Block* k : {&a, &b, &c}) {
        for (size_t i = 0; i < k->header.samples; ++i) ASSERT_EQ(k->data[i], expect++) << i;
    }
    const int reads = log->readCount();
    log->arrive(100);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(log->readCount(), reads) << "no reads while stopped";

    // Started again, the next block queued fills from the new samples.
    Block d(100);
    device.addBuffer(d.header);
    device.start();
    log->arrive(100);
    ASSERT_TRUE(eventually([&] { return d.header.done(); }));
    EXPECT_EQ(d.data[0], 250);
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"start", "drop", "start"}));
}

// reset() gives back every block, the one being filled as far as it got and the others
// empty, and it gets through to a thread asleep in the stream's wait.
TEST_F(QueuedCaptureDeviceTest, ResetGivesEveryBlockBack) {
    openWithBlocks({8000, 2});
    device.start();
    log->arrive(30);
    ASSERT_TRUE(eventually([&] { return log->readCount() >= 2; }));
    device.reset();
    for (Block* k : {&a, &b, &c}) {
        EXPECT_TRUE(k->header.done());
        EXPECT_FALSE(k->header.queued());
    }
    EXPECT_EQ(a.header.samples, 60u);
    EXPECT_EQ(b.header.samples, 0u);
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"start", "drop"}));
    ASSERT_TRUE(eventually([&] { return notified.load() >= 1; }));
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.addBuffer(a.header));
}

// A stream that fails and cannot be brought back is tried again, a little later each
// time, and the blocks wait for it; a reset still gives them back at once.
TEST_F(QueuedCaptureDeviceTest, AStreamThatFailsIsRetriedAndResetStillWorks) {
    {
        std::lock_guard lock(log->mutex);
        log->failing = true;
    }
    openWithBlocks();
    device.start();
    log->arrive(500);
    ASSERT_TRUE(eventually([&] { return log->readCount() >= 3; }));
    EXPECT_FALSE(a.header.done());
    {
        std::lock_guard lock(log->mutex);
        log->failing = false;
    }
    ASSERT_TRUE(eventually([&] { return c.header.done(); }));
    EXPECT_EQ(a.data[0], 0);
    EXPECT_EQ(c.data[99], 299);

    Block d(100);
    {
        std::lock_guard lock(log->mutex);
        log->failing = true;
    }
    const int reads = log->readCount();
    device.addBuffer(d.header);
    ASSERT_TRUE(eventually([&] { return log->readCount() > reads; }));
    device.reset();
    EXPECT_TRUE(d.header.done());
    EXPECT_EQ(d.header.samples, 0u);
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"start", "drop"}));
}

} // namespace
} // namespace kav::platform
