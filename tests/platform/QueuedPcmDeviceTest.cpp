// The playback core on its real thread, over a stream that the test paces by hand: it
// takes only the frames the test grants and records every call and sample it gets.
#include "platform/QueuedPcmDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

namespace kav::platform {
namespace {

using namespace std::chrono_literals;

struct StreamLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int16_t> written;
    std::vector<std::string> calls; // "pause", "go on", "drop", "close"
    size_t granted = 0;             // frames the stream may still take
    bool woken = false;
    bool failing = false; // writes fail and the stream cannot be brought back

    void grant(size_t frames) {
        std::lock_guard lock(mutex);
        granted += frames;
        changed.notify_all();
    }
    void setFailing(bool on) {
        std::lock_guard lock(mutex);
        failing = on;
        changed.notify_all();
    }
    std::vector<int16_t> samples() {
        std::lock_guard lock(mutex);
        return written;
    }
    std::vector<std::string> callList() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class HandPacedStream final : public PcmStream {
public:
    HandPacedStream(std::shared_ptr<StreamLog> log, size_t period)
        : log_(std::move(log)), period_(period) {}

    PcmStreamOpen open(const PcmFormat& format, PcmOpenMode) override {
        channels_ = size_t(format.channels);
        return {PcmResult::ok, period_, {}};
    }
    size_t room() override {
        std::lock_guard lock(log_->mutex);
        return log_->failing ? period_ : log_->granted;
    }
    int64_t write(std::span<const int16_t> samples) override {
        std::lock_guard lock(log_->mutex);
        if (log_->failing) return -1;
        const size_t frames = std::min(samples.size() / channels_, log_->granted);
        log_->written.insert(log_->written.end(), samples.begin(),
                             samples.begin() + ptrdiff_t(frames * channels_));
        log_->granted -= frames;
        return int64_t(frames);
    }
    void pause(bool hold) override { note(hold ? "pause" : "go on"); }
    void drop() override { note("drop"); }
    void wait(size_t frames, int timeoutMs) override {
        std::unique_lock lock(log_->mutex);
        auto ready = [&] {
            return log_->woken || (frames > 0 && (log_->granted >= frames || log_->failing));
        };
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

    std::shared_ptr<StreamLog> log_;
    const size_t period_;
    size_t channels_ = 1;
};

struct Blocks {
    std::vector<std::vector<int16_t>> data;
    std::vector<std::unique_ptr<PcmBuffer>> headers;
    // Block i holds `sizes[i]` samples of value i + 1.
    explicit Blocks(std::initializer_list<size_t> sizes) {
        for (size_t n : sizes) {
            data.emplace_back(n, int16_t(data.size() + 1));
            headers.push_back(std::make_unique<PcmBuffer>());
            headers.back()->memory = data.back();
            headers.back()->samples = n;
        }
    }
    PcmBuffer& operator[](size_t i) { return *headers[i]; }
    size_t doneCount() const {
        size_t n = 0;
        for (const auto& h : headers) n += h->done() ? 1 : 0;
        return n;
    }
    std::vector<int16_t> joined(size_t from, size_t to) const {
        std::vector<int16_t> all;
        for (size_t i = from; i < to; ++i) all.insert(all.end(), data[i].begin(), data[i].end());
        return all;
    }
};

bool eventually(const std::function<bool()>& what) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!what()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class QueuedPcmDeviceTest : public ::testing::Test {
protected:
    std::shared_ptr<StreamLog> log = std::make_shared<StreamLog>();
    std::mutex notifyMutex;
    std::vector<size_t> doneAtNotify; // blocks done when each notification came
    std::vector<std::unique_ptr<Blocks>> owned;
    Blocks* watched = nullptr;
    // Last, so that it closes before the blocks and the record go.
    QueuedPcmDevice device{std::make_unique<HandPacedStream>(log, 100)};

    Blocks& make(std::initializer_list<size_t> sizes) {
        owned.push_back(std::make_unique<Blocks>(sizes));
        return *owned.back();
    }

    void open(Blocks& blocks, PcmFormat format = {8000, 1}) {
        watched = &blocks;
        ASSERT_EQ(device.open(format, PcmOpenMode::exact,
                              [this] {
                                  std::lock_guard lock(notifyMutex);
                                  doneAtNotify.push_back(watched->doneCount());
                              }),
                  PcmResult::ok);
    }
    std::vector<size_t> notifications() {
        std::lock_guard lock(notifyMutex);
        return doneAtNotify;
    }
};

// Blocks reach the stream whole and in the order written, a period at a time, and every
// notification follows at least one block more come back.
TEST_F(QueuedPcmDeviceTest, BlocksPlayInOrderWithANotificationAfterEachCompletion) {
    Blocks& blocks = make({250, 40, 40, 100, 1, 333, 100});
    open(blocks);
    for (size_t i = 0; i < blocks.headers.size(); ++i) ASSERT_TRUE(device.write(blocks[i]));
    log->grant(864);
    ASSERT_TRUE(eventually([&] { return blocks.doneCount() == 7; }));
    ASSERT_TRUE(
        eventually([&] { return !notifications().empty() && notifications().back() == 7; }));
    EXPECT_EQ(log->samples(), blocks.joined(0, 7));
    const auto seen = notifications();
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << i;
    for (size_t i = 0; i < 7; ++i) EXPECT_FALSE(blocks[i].queued()) << i;
    device.close();
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"close"}));
}

// A block is taken only as the stream finds room for it: with room for part of the queue,
// the rest stays queued and comes when the stream has room again.
TEST_F(QueuedPcmDeviceTest, WaitsForRoomBeforeTakingMore) {
    Blocks& blocks = make({100, 100, 100});
    open(blocks);
    for (size_t i = 0; i < 3; ++i) device.write(blocks[i]);
    log->grant(150);
    ASSERT_TRUE(eventually([&] { return blocks[0].done(); }));
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(blocks[1].done());
    EXPECT_TRUE(blocks[2].queued());
    log->grant(150);
    ASSERT_TRUE(eventually([&] { return blocks.doneCount() == 3; }));
    EXPECT_EQ(log->samples(), blocks.joined(0, 3));
}

// Once pause() has returned no block comes back, however much room the stream has; after
// restart() the queue goes on where it stood.
TEST_F(QueuedPcmDeviceTest, PauseHoldsTheQueueAndRestartGoesOn) {
    Blocks& blocks = make({100, 100, 100});
    open(blocks);
    for (size_t i = 0; i < 3; ++i) device.write(blocks[i]);
    log->grant(100);
    ASSERT_TRUE(eventually([&] { return blocks[0].done(); }));
    device.pause();
    log->grant(1000);
    ASSERT_TRUE(eventually([&] {
        const auto calls = log->callList();
        return !calls.empty() && calls.back() == "pause";
    }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(blocks.doneCount(), 1u);
    EXPECT_EQ(log->samples().size(), 100u);
    device.restart();
    ASSERT_TRUE(eventually([&] { return blocks.doneCount() == 3; }));
    EXPECT_EQ(log->samples(), blocks.joined(0, 3));
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"pause", "go on"}));
}

// reset() returns only when the stream has been dropped and every block is back; blocks
// written after it are not dropped with the old ones, and it ends a pause. It gets through
// to a thread asleep in the stream's wait.
TEST_F(QueuedPcmDeviceTest, ResetDropsWhatWasQueuedBeforeItOnly) {
    Blocks& blocks = make({100, 100, 100, 100});
    open(blocks);
    device.pause();
    ASSERT_TRUE(eventually([&] { return !log->callList().empty(); }));
    device.write(blocks[0]);
    device.write(blocks[1]);
    log->grant(50);
    device.reset();
    EXPECT_EQ(log->callList(), (std::vector<std::string>{"pause", "drop"}));
    EXPECT_TRUE(blocks[0].done() && blocks[1].done());
    EXPECT_FALSE(blocks[0].queued() || blocks[1].queued());
    EXPECT_TRUE(log->samples().empty());
    ASSERT_TRUE(eventually([&] { return !notifications().empty(); }));
    EXPECT_EQ(notifications().back(), 2u);

    // Playing again at once, with no restart; a thread waiting for room takes a reset too.
    device.write(blocks[2]);
    ASSERT_TRUE(eventually([&] { return log->samples().size() == 50; }));
    device.reset();
    EXPECT_TRUE(blocks[2].done());
    device.write(blocks[3]);
    log->grant(1000);
    ASSERT_TRUE(eventually([&] { return blocks[3].done(); }));
    std::vector<int16_t> expected(50, 3);
    expected.insert(expected.end(), 100, 4);
    EXPECT_EQ(log->samples(), expected);
}

// A stream that fails and cannot be brought back loses what it was given, but the queue
// goes on at the pace of the period so the owner's blocks still come back; when the stream
// works again, so does playback.
TEST_F(QueuedPcmDeviceTest, AStreamThatFailsWhileRunningStillGivesBlocksBack) {
    Blocks& blocks = make({200, 2000, 2000, 200});
    open(blocks);
    device.write(blocks[0]);
    log->grant(200);
    ASSERT_TRUE(eventually([&] { return blocks[0].done(); }));
    log->setFailing(true);
    device.write(blocks[1]);
    device.write(blocks[2]);
    ASSERT_TRUE(
        eventually([&] { return !notifications().empty() && notifications().back() == 3; }));
    EXPECT_EQ(log->samples(), blocks.joined(0, 1));
    log->setFailing(false);
    device.write(blocks[3]);
    log->grant(200);
    ASSERT_TRUE(eventually([&] { return blocks[3].done(); }));
    std::vector<int16_t> expected = blocks.joined(0, 1);
    expected.insert(expected.end(), 200, 4);
    EXPECT_EQ(log->samples(), expected);
}

// Close lets go of every block even when the stream never had room, and the device opens
// again.
TEST_F(QueuedPcmDeviceTest, CloseGivesEverythingBackAndTheDeviceOpensAgain) {
    Blocks& blocks = make({100, 100});
    open(blocks);
    device.write(blocks[0]);
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(blocks[0].queued());
    EXPECT_FALSE(device.write(blocks[1]));
    open(blocks, {8000, 2});
    device.write(blocks[1]);
    log->grant(50);
    ASSERT_TRUE(eventually([&] { return blocks[1].done(); }));
    EXPECT_EQ(log->samples(), blocks.joined(1, 2));
}

} // namespace
} // namespace kav::platform
