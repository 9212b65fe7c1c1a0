#include "core/Event.h"
#include "core/WorkerThread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kav {
namespace {

// Counts its runs; each run waits for the stop event (or `release` when stubborn).
class CountingWorker final : public WorkerThread {
public:
    explicit CountingWorker(bool ignoresStop = false)
        : WorkerThread("kav-test"), ignoresStop_(ignoresStop) {}
    ~CountingWorker() override {
        release.set();
        shutdown();
    }

    std::atomic<int> runs{0};
    Event started{Event::Reset::automatic};
    Event release{Event::Reset::manual};
    std::atomic<bool> sawStop{false};

protected:
    void run() override {
        ++runs;
        started.set();
        if (ignoresStop_) {
            release.wait(Event::kInfinite);
        } else {
            while (!stopRequested()) waitStopOr(release, 50);
            sawStop = true;
        }
    }

private:
    const bool ignoresStop_;
};

TEST(WorkerThread, StartTwiceStartsOneThread) {
    CountingWorker w;
    w.start();
    w.start();
    ASSERT_TRUE(w.started.wait(10000));
    w.start();
    EXPECT_TRUE(w.running());
    w.stop(5000);
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(w.sawStop);
    EXPECT_EQ(w.runs, 1);
    // A stopped object starts again.
    w.start();
    ASSERT_TRUE(w.started.wait(10000));
    w.stop(5000);
    EXPECT_EQ(w.runs, 2);
}

TEST(WorkerThread, StopOfUnstartedObjectReturnsAtOnce) {
    CountingWorker w;
    w.stop(60000); // would hang the test if it waited
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.runs, 0);
}

TEST(WorkerThread, StopTimesOutOnAThreadThatIgnoresItAndLeavesItRunning) {
    CountingWorker w(/*ignoresStop=*/true);
    w.start(ThreadPriority::lowest);
    ASSERT_TRUE(w.started.wait(10000));
    auto before = std::chrono::steady_clock::now();
    w.stop(300);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(w.stopRequested());
    // Still inside run(): released, it ends and a new start works.
    w.release.set();
    w.start();
    ASSERT_TRUE(w.started.wait(10000));
    EXPECT_EQ(w.runs, 2);
}

TEST(WorkerThread, AbandonedThreadRunsAlongsideItsSuccessorUntilReleased) {
    CountingWorker w(/*ignoresStop=*/true);
    w.start();
    ASSERT_TRUE(w.started.wait(10000));
    w.stop(50);
    w.start(); // waits 1000 ms for the old one, then starts beside it
    ASSERT_TRUE(w.started.wait(10000));
    EXPECT_EQ(w.runs, 2);
    EXPECT_TRUE(w.running());
    // The destructor releases both and waits for them.
}

TEST(WorkerThread, WaitsReportWhichSignalCame) {
    struct Waiter final : WorkerThread {
        Event work{Event::Reset::automatic};
        Event done{Event::Reset::manual};
        std::atomic<int> first{-1}, second{-1};
        std::atomic<bool> timedOut{false};
        ~Waiter() override { shutdown(); }
        void run() override {
            Event never;
            timedOut = !waitStopOr(never, 20) && !waitHandle(never, 0);
            first = waitHandleOrStop(work);  // work arrives
            done.set();
            second = waitHandleOrStop(work); // then the stop
        }
    } w;
    w.start();
    w.work.set();
    ASSERT_TRUE(w.done.wait(10000));
    w.stop(5000);
    EXPECT_TRUE(w.timedOut);
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.second, 1);
    EXPECT_FALSE(w.work.isSet()); // automatic: taken by the wait
}

TEST(Event, ManualStaysSetAutomaticWakesOneWaiter) {
    Event manual;
    manual.set();
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.wait(10));

    Event automatic(Event::Reset::automatic);
    std::atomic<int> woken{0};
    std::thread a([&] { woken += automatic.wait(2000); });
    std::thread b([&] { woken += automatic.wait(2000); });
    automatic.set();
    a.join();
    b.join();
    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(automatic.isSet());

    Event x, y;
    std::thread setter([&] { y.set(); });
    EXPECT_EQ(Event::waitAny({&x, &y}, 10000), 1);
    setter.join();
    x.set();
    EXPECT_EQ(Event::waitAny({&x, &y}, 0), 0); // first in the list wins
}

} // namespace
} // namespace kav
