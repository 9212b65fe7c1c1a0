#include "core/Event.h"
#include "core/WorkerThread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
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
    EXPECT_TRUE(w.stop(5000));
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
    EXPECT_TRUE(w.stop(60000)); // would hang the test if it waited
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.runs, 0);
}

TEST(WorkerThread, StopTimesOutOnAThreadThatIgnoresItAndLeavesItRunning) {
    CountingWorker w(/*ignoresStop=*/true);
    w.start(ThreadPriority::lowest);
    ASSERT_TRUE(w.started.wait(10000));
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(w.stop(300)) << "the thread is still in run()";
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

// Polls `done` for up to ten seconds.
template <typename Done>
bool eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(WorkerThread, BodyStopsAndStartsAgainLikeAnOverride) {
    auto runs = std::make_shared<std::atomic<int>>(0);
    auto started = std::make_shared<Event>(Event::Reset::automatic);
    const int abandonedBefore = WorkerThread::abandonedThreads();
    {
        WorkerThread w("kav-body", [runs, started](WorkerThread::Stop& stop) {
            ++*runs;
            started->set();
            Event never;
            while (!stop.stopRequested()) stop.waitStopOr(never, 50);
        });
        w.start();
        ASSERT_TRUE(started->wait(10000));
        w.start();
        EXPECT_TRUE(w.running());
        w.stop(5000);
        EXPECT_FALSE(w.running());
        w.start();
        ASSERT_TRUE(started->wait(10000));
        EXPECT_EQ(*runs, 2);
    } // the destructor's stop ends it: nothing is left behind
    EXPECT_EQ(WorkerThread::abandonedThreads(), abandonedBefore);
    EXPECT_EQ(runs.use_count(), 1);
}

// A body stuck where the stop event cannot reach it (a driver call that never returns):
// the destructor gives up after its stop and returns, and the thread goes on running on
// memory it owns. ASan reports any of it freed under the thread.
TEST(WorkerThread, DestructorLeavesAStuckBodyRunningOnMemoryItOwns) {
    struct Payload {
        std::atomic<int64_t> laps{0};
        std::array<int64_t, 64> cells{};
    };
    auto payload = std::make_shared<Payload>();
    std::weak_ptr<Payload> watch = payload;
    auto release = std::make_shared<Event>(Event::Reset::manual);
    auto entered = std::make_shared<Event>(Event::Reset::manual);
    const int abandonedBefore = WorkerThread::abandonedThreads();

    auto worker = std::make_unique<WorkerThread>(
        "kav-stuck", [payload = std::move(payload), release, entered](WorkerThread::Stop& stop) {
            entered->set();
            // Reads the stop event and its own state throughout, but never ends on a stop.
            while (!release->wait(1)) {
                payload->cells[size_t(payload->laps % 64)] += stop.stopRequested() ? 1 : 2;
                ++payload->laps;
            }
        });
    worker->start(ThreadPriority::lowest);
    ASSERT_TRUE(entered->wait(10000));

    // Destroyed on a thread of its own, so that a destructor that never returns fails the
    // test instead of hanging it.
    Event destroyed;
    const auto before = std::chrono::steady_clock::now();
    std::thread owner([&] {
        worker.reset();
        destroyed.set();
    });
    const bool returned = destroyed.wait(30000);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_TRUE(returned) << "the destructor waited for a thread that never ends";
    if (returned) {
        EXPECT_GE(took, std::chrono::milliseconds(7000)); // it asked the thread to stop first
        EXPECT_EQ(WorkerThread::abandonedThreads(), abandonedBefore + 1);
        // The owner is gone; the thread still runs, on its own copy of what it touches.
        int64_t lapsThen = 0;
        if (auto p = watch.lock()) lapsThen = p->laps;
        EXPECT_FALSE(watch.expired());
        EXPECT_TRUE(eventually([&] {
            auto p = watch.lock();
            return p && p->laps > lapsThen + 10;
        }));
    }
    release->set();
    owner.join();
    // Released, it ends on its own and lets go of its state.
    EXPECT_TRUE(eventually(
        [&] { return watch.expired() && WorkerThread::abandonedThreads() == abandonedBefore; }));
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
