/*
 * Checks that work posted from any thread runs on the thread that drives the dispatcher, and that
 * timers fire by deadline. LoopDispatcher is driven by a blocking run() that a callback must quit,
 * while ManualDispatcher does nothing until the test calls runPending() for posted tasks or
 * runDue() for timers. The two helper classes join both sides: a worker thread posts to a window,
 * and the window records where the message arrived.
 */
#include "core/LoopDispatcher.h"
#include "core/ManualDispatcher.h"
#include "core/MessageWindow.h"
#include "core/Notifier.h"
#include "core/WorkerThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kav {
namespace {

class RecordingWindow final : public MessageWindow {
public:
    using MessageWindow::MessageWindow;
    std::atomic<int> calls{0};
    std::thread::id lastThread;
    // When left null, onMessage does not end the loop, as the ManualDispatcher test needs.
    LoopDispatcher* quitAfterOne = nullptr;

protected:
    void onMessage() override {
        lastThread = std::this_thread::get_id();
        ++calls;
        if (quitAfterOne) quitAfterOne->quit();
    }
};

class PostingWorker final : public WorkerThread {
public:
    explicit PostingWorker(MessageWindow& w) : window_(w) {}
    // Shuts down here, while run() and window_ still exist, rather than leaving it to the base
    // class destructor.
    ~PostingWorker() override { shutdown(); }

protected:
    void run() override { window_.post(); }

private:
    // Not owned: the window has to outlive the worker, so tests declare it first.
    MessageWindow& window_;
};

TEST(MessageWindow, PostFromAWorkerRunsOnTheDispatcherThread) {
    LoopDispatcher loop;
    RecordingWindow window(loop);
    window.quitAfterOne = &loop;
    PostingWorker worker(window);
    // The post may come before or after run() begins; the message must arrive either way.
    worker.start();
    loop.run(); // returns after onMessage quits it
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(window.lastThread, std::this_thread::get_id());
    worker.stop(5000);
}

TEST(MessageWindow, QueuedPostsToADestroyedWindowAreDropped) {
    VirtualClock clock;
    ManualDispatcher d(clock);
    auto window = std::make_unique<RecordingWindow>(d);
    window->post();
    window->post();
    // Both messages are still queued here, so running them later must not touch the destroyed
    // window.
    window.reset();
    EXPECT_EQ(d.runPending(), 2u); // run, but reach nothing
}

TEST(Notifier, PostsItsMessageOnlyWhenSet) {
    VirtualClock clock;
    ManualDispatcher d(clock);
    std::vector<int> got;
    Notifier none;
    // A default-made notifier has no dispatcher, and notifying it does nothing.
    none.notify();
    Notifier n(d, 23, [&](int m) { got.push_back(m); });
    std::thread t([&] { n.notify(); });
    // After the join the post is certainly queued, so an empty result shows that notify() does not
    // call the handler itself.
    t.join();
    EXPECT_TRUE(got.empty()); // not before the dispatcher runs it
    EXPECT_EQ(d.runPending(), 1u);
    EXPECT_EQ(got, std::vector<int>{23});
}

TEST(LoopDispatcher, RunsTimersInDeadlineOrderAndTasksFromOtherThreads) {
    LoopDispatcher loop;
    std::mutex m;
    std::vector<int> order;
    bool taskRan = false;
    auto note = [&](int v) {
        std::lock_guard lock(m);
        order.push_back(v);
    };
    loop.startTimer(1, 40, [&] { note(1); });
    loop.startTimer(2, 10, [&] { note(2); });
    loop.startTimer(3, 5, [&] { note(3); });
    // Timer 3 had the earliest deadline, so it would lead the order if the kill failed.
    loop.killTimer(3);
    loop.startTimer(1, 30, [&] {
        note(10); // re-armed: replaces the first timer 1
        loop.quit();
    });
    std::thread poster([&] { loop.post([&] { note(0); }); });
    poster.join();
    loop.run();
    // The task may run before or after timer 2; the timers keep their deadline order.
    taskRan = std::erase(order, 0) == 1;
    EXPECT_TRUE(taskRan);
    EXPECT_EQ(order, (std::vector<int>{2, 10}));
}

TEST(ManualDispatcher, TimersFireWhenTheClockPassesTheirDeadline) {
    VirtualClock clock;
    ManualDispatcher d(clock);
    std::vector<int> fired;
    d.startTimer(7, 700, [&] { fired.push_back(7); });
    d.startTimer(6, 300, [&] {
        fired.push_back(6);
        // With delay 0 its deadline is the current 300 ms, so the same runDue() call also fires it
        // and returns 2.
        d.startTimer(5, 0, [&] { fired.push_back(5); }); // due at once
        d.post([&] { fired.push_back(100); });
    });
    EXPECT_EQ(d.runDue(), 0u);
    EXPECT_EQ(d.nextDeadlineMs(), 300);
    clock.advanceMs(299);
    EXPECT_EQ(d.runDue(), 0u);
    clock.advanceMs(1);
    EXPECT_EQ(d.runDue(), 2u);
    EXPECT_EQ(fired, (std::vector<int>{6, 5}));
    // The posted task is still waiting, because runDue() fires timers only.
    EXPECT_EQ(d.pendingCount(), 1u);
    EXPECT_EQ(d.runPending(), 1u);
    d.killTimer(7);
    EXPECT_FALSE(d.timerArmed(7));
    // Moves the clock to 1300 ms, past the 700 ms deadline of the killed timer 7.
    clock.advanceMs(1000);
    EXPECT_EQ(d.runDue(), 0u);
    EXPECT_EQ(fired, (std::vector<int>{6, 5, 100}));
}

} // namespace
} // namespace kav
