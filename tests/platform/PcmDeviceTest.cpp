/*
 * Exercises PCM output and input at three levels: the bare block queue, a virtual device whose
 * clock the test moves by hand, and null devices that run in real time. In each, the test owns the
 * sample memory and hands over a header, which is queued until it is played, filled or given back,
 * and then reads as done. Devices also report through a callback given to open(). Expected times
 * follow from the format: samples divided by rate and channels.
 */
#include "platform/NullPcmDeviceBackend.h"
#include "platform/PcmDeviceQueue.h"
#include "platform/VirtualPcmDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace kav::platform {
namespace {

// Keeps samples and header together. The header only views data, so a Block has to stay alive and
// in place while it is queued.
struct Block {
    std::vector<int16_t> data;
    PcmBuffer header;
    explicit Block(std::vector<int16_t> d, bool loop = false) : data(std::move(d)) {
        header.memory = data;
        header.samples = data.size();
        header.loop = loop;
    }
};

TEST(PcmDeviceQueueTest, RendersAcrossBlocksAndMarksThemDone) {
    PcmDeviceQueue q;
    // Two channels make a frame two samples, so block a holds 2 frames and block b holds 3.
    q.setChannels(2);
    Block a({1, 2, 3, 4}), b({5, 6, 7, 8, 9, 10});
    q.push(a.header);
    q.push(b.header);
    EXPECT_TRUE(a.header.queued());
    int16_t out[8] = {};
    bool completed = false;
    // Three frames are six samples: all four of a, then 5 and 6 from b, which therefore stays
    // unfinished.
    EXPECT_EQ(q.render(3, out, kPcmUnityGain, completed), 3u);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(a.header.done());
    EXPECT_FALSE(a.header.queued());
    EXPECT_FALSE(b.header.done());
    EXPECT_EQ(std::vector<int16_t>(out, out + 6), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    completed = false;
    // Five frames are asked for, but b has only 7, 8, 9 and 10 left, which is two frames.
    EXPECT_EQ(q.render(5, out, kPcmUnityGain, completed), 2u) << "short only when empty";
    EXPECT_TRUE(b.header.done());
    EXPECT_TRUE(q.empty());
}

TEST(PcmDeviceQueueTest, LoopRepeatsUntilCleared) {
    PcmDeviceQueue q;
    Block a({1, 2, 3}, true);
    q.push(a.header);
    int16_t out[7] = {};
    bool completed = false;
    // Seven frames from a three-sample block take two full rounds and one sample more. Reaching
    // the end of a looping block does not complete it; only clear() does.
    EXPECT_EQ(q.render(7, out, kPcmUnityGain, completed), 7u);
    EXPECT_FALSE(completed);
    EXPECT_EQ(std::vector<int16_t>(out, out + 7), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_TRUE(q.clear());
    EXPECT_TRUE(a.header.done());
}

// Doubling 30000 gives 60000, which must clip to 32767 and not wrap round to a negative sample;
// the lower end clips at -32768.
TEST(PcmDeviceQueueTest, GainScalesAndSaturates) {
    struct Case {
        int16_t in;
        int32_t gain;
        int16_t out;
    };
    for (Case c : {Case{1000, kPcmUnityGain / 2, 500}, Case{-1000, kPcmUnityGain / 2, -500},
                   Case{30000, kPcmUnityGain * 2, 32767}, Case{-30000, kPcmUnityGain * 2, -32768},
                   Case{1234, 0, 0}, Case{-7, kPcmUnityGain, -7}}) {
        const int16_t in[1] = {c.in};
        int16_t out[1] = {};
        applyPcmGain(in, out, c.gain);
        EXPECT_EQ(out[0], c.out) << c.in << " x " << c.gain;
    }
}

TEST(VirtualPcmDeviceTest, CompletesOnlyWhatTheClockCovers) {
    VirtualPcmDevice d;
    int notified = 0;
    // At 1000 frames a second in mono one sample lasts one millisecond, so each block below lasts
    // 100 ms.
    ASSERT_EQ(d.open({1000, 1}, PcmOpenMode::exact, [&] { ++notified; }), PcmResult::ok);
    Block a(std::vector<int16_t>(100, 1)), b(std::vector<int16_t>(100, 2));
    d.write(a.header);
    d.write(b.header);
    // One millisecond short of the first block's end: a block comes back whole or not at all.
    d.advanceMs(99);
    EXPECT_FALSE(a.header.done());
    EXPECT_EQ(notified, 0);
    d.advanceMs(1);
    EXPECT_TRUE(a.header.done());
    EXPECT_EQ(notified, 1);
    d.pause();
    d.advanceMs(500);
    EXPECT_FALSE(b.header.done());
    // Gives b back although none of it was played, notifies once more and also ends the pause.
    d.reset();
    EXPECT_TRUE(b.header.done()) << "reset gives queued blocks back";
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(d.paused());
}

TEST(VirtualPcmDeviceTest, HeldBlocksComeBackOnlyAtClose) {
    // Stands for a device that does not return its blocks on reset(). The block is only 10 ms
    // long, yet neither a full second nor the reset brings it back.
    VirtualPcmDevice d(VirtualPcmBehaviour{.holdBuffers = true});
    ASSERT_EQ(d.open({1000, 1}, PcmOpenMode::exact, nullptr), PcmResult::ok);
    Block a(std::vector<int16_t>(10, 1));
    d.write(a.header);
    d.advanceMs(1000);
    d.reset();
    EXPECT_TRUE(a.header.queued());
    d.close();
    EXPECT_FALSE(a.header.queued());
}

TEST(NullPcmDeviceTest, TakesBlocksInRealTimeAndNotifies) {
    NullPcmDeviceBackend backend;
    auto d = backend.makeOutputDevice(0);
    // Atomic, since the callback can run on another thread than the test.
    std::atomic<int> notified{0};
    ASSERT_EQ(d->open({8000, 1}, PcmOpenMode::exact, [&] { ++notified; }), PcmResult::ok);
    Block a(std::vector<int16_t>(80, 1)), b(std::vector<int16_t>(80, 2));
    d->write(a.header);
    d->write(b.header);
    while (!b.header.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Blocks finish in the order written, so once b is done a must be too.
    EXPECT_TRUE(a.header.done());
    EXPECT_GE(notified.load(), 1);
    d->close();
    // An index out of range still yields a device object; the refusal comes from open().
    EXPECT_EQ(backend.makeOutputDevice(8)->open({8000, 1}, PcmOpenMode::convert, nullptr),
              PcmResult::noDevice);
}

using SteadyClock = std::chrono::steady_clock;

void waitDone(const PcmBuffer& b) {
    while (!b.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Fractions are kept, so a bound such as 99.0 is not blurred by rounding down to whole
// milliseconds.
double msSince(SteadyClock::time_point t) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t).count();
}

// On the real clock: a block comes back no sooner than its length after it was handed
// over; paused time does not count, and nothing comes back while paused.
TEST(NullPcmDeviceTest, PacedAtTheRateAndHeldWhilePaused) {
    NullPcmDeviceBackend backend;
    auto d = backend.makeOutputDevice(-1);
    ASSERT_EQ(d->open({8000, 1}, PcmOpenMode::exact, nullptr), PcmResult::ok);
    // At 8000 samples a second these last 100 ms and 200 ms; the checks allow one millisecond of
    // slack.
    Block a(std::vector<int16_t>(800, 1)), b(std::vector<int16_t>(1600, 2));
    const auto t0 = SteadyClock::now();
    d->write(a.header);
    waitDone(a.header);
    EXPECT_GE(msSince(t0), 99.0);

    d->write(b.header);
    d->pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(b.header.done()) << "a 200 ms block held for 300 ms";
    // Timed from the restart: b was paused right after it was written, so nearly its whole length
    // is still to come.
    const auto t1 = SteadyClock::now();
    d->restart();
    waitDone(b.header);
    EXPECT_GE(msSince(t1), 199.0);

    // A reset gives back at once what would play for seconds.
    Block c(std::vector<int16_t>(80000, 3));
    d->write(c.header);
    d->reset();
    EXPECT_TRUE(c.header.done());
    EXPECT_FALSE(c.header.queued());
    d->close();
}

// The silent input fills its blocks with zeros at the pace of real time; the time it had
// no block to fill is lost rather than made up for at once.
TEST(NullCaptureDeviceTest, SilenceAtTheRateAndNoCatchingUp) {
    NullPcmDeviceBackend backend;
    auto d = backend.makeInputDevice(0);
    std::atomic<int> notified{0};
    ASSERT_EQ(d->open({8000, 2}, PcmOpenMode::exact, [&] { ++notified; }), PcmResult::ok);
    // Filled with 7 so that the zeros counted at the end must have been written by the device.
    // Each block gets 1600 samples, which is 800 stereo frames or 100 ms.
    std::vector<int16_t> memory(3 * 1600, 7);
    PcmBuffer blocks[3];
    for (int i = 0; i < 3; ++i)
        blocks[i].memory = std::span(memory).subspan(size_t(i) * 1600, 1600);
    d->start();
    // The device runs for 300 ms with nothing to fill. If it made up for that time, all three
    // blocks would come back at once and the lower bounds below would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t0 = SteadyClock::now();
    for (auto& h : blocks) ASSERT_TRUE(d->addBuffer(h));
    waitDone(blocks[0]);
    EXPECT_GE(msSince(t0), 99.0);
    waitDone(blocks[2]);
    EXPECT_GE(msSince(t0), 299.0);
    // The test never sets samples; the device fills in how much it recorded.
    for (auto& h : blocks) EXPECT_EQ(h.samples, 1600u);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), 3 * 1600);
    EXPECT_GE(notified.load(), 1);
    d->reset();
    d->close();
    EXPECT_EQ(backend.makeInputDevice(1)->open({8000, 1}, PcmOpenMode::exact, nullptr),
              PcmResult::noDevice);
}

} // namespace
} // namespace kav::platform
