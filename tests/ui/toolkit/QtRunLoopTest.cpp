// The run loop on the Qt event loop: posted tasks in order from any thread, numbered
// one-shot timers armed and killed from any thread, and quit. On real threads and the real
// clock.
#include "ui/toolkit/QtRunLoop.h"
#include "tests/ui/UiTestSupport.h"

#include <QMessageBox>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace kav {

class QtRunLoopTest : public QObject {
    Q_OBJECT
private slots:
    void tasksFromManyThreadsRunInTheirOrder() {
        QtRunLoop loop;
        constexpr int kThreads = 4;
        constexpr int kTasks = 500;
        // One list per posting thread, so order is checked within each thread; tasks from
        // different threads may interleave freely.
        std::vector<std::vector<int>> seen(kThreads);
        std::atomic<int> done{0};
        const Qt::HANDLE gui = QThread::currentThreadId();
        std::atomic<bool> offThread{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kTasks; ++i) {
                    loop.post([&, t, i] {
                        if (QThread::currentThreadId() != gui) offThread = true;
                        // No lock is needed: the tasks append on the thread that runs the loop,
                        // not on the threads that posted them.
                        seen[size_t(t)].push_back(i);
                        // The last of the 4 * 500 = 2000 tasks ends the loop, whichever thread
                        // posted it.
                        if (++done == kThreads * kTasks) loop.quit();
                    });
                }
            });
        }
        // All tasks are posted before run() starts, so the loop must keep what was queued while it
        // was not yet running.
        for (auto& th : threads) th.join();
        loop.run();
        QCOMPARE(done.load(), kThreads * kTasks);
        QVERIFY(!offThread);
        for (const auto& s : seen) {
            QCOMPARE(int(s.size()), kTasks);
            for (int i = 0; i < kTasks; ++i) QCOMPARE(s[size_t(i)], i);
        }
    }

    void timersFireByDeadlineAndRearmingReplaces() {
        QtRunLoop loop;
        std::vector<int> fired;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::milliseconds third{};
        // The longest timer that counts is armed first and ends the loop, so the firing order has
        // to come from the deadlines and not from the order of arming.
        loop.startTimer(3, 60, [&] {
            fired.push_back(3);
            third = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            loop.quit();
        });
        loop.startTimer(1, 10, [&] { fired.push_back(1); });
        loop.startTimer(2, 500, [&] { fired.push_back(2); });
        loop.startTimer(2, 30, [&] { fired.push_back(20); }); // replaces the 500 ms one
        loop.startTimer(4, 20, [&] { fired.push_back(4); });
        loop.killTimer(4);
        loop.killTimer(99); // not armed: nothing
        loop.run();
        // Timer 1 fires at 10 ms, the replacement of timer 2 at 30 ms as 20, and timer 3 at 60 ms.
        // A 2 would mean that the replaced callback survived, a 4 that killTimer had failed.
        QCOMPARE(fired, (std::vector<int>{1, 20, 3}));
        // A timer may be late but not early, so there is a lower bound and no upper one.
        QVERIFY(third >= std::chrono::milliseconds(60));
    }

    void timersArmedFromAnotherThreadFire() {
        QtRunLoop loop;
        std::atomic<int> fired{0};
        std::thread other([&] {
            loop.startTimer(7, 30, [&] {
                ++fired;
                loop.quit();
            });
            loop.startTimer(8, 10, [&] { ++fired; });
            // Timer 8 is armed and killed on the same foreign thread before the loop runs, so the
            // kill must take effect after the arming and leave a count of 1.
            loop.killTimer(8);
        });
        other.join();
        loop.run();
        QCOMPARE(fired.load(), 1);
    }

    void quitFromAnotherThreadAndBeforeRun() {
        QtRunLoop loop;
        // A quit with no run in progress is remembered and ends the next run, which uses it up.
        loop.quit();
        QElapsedTimer t;
        t.start();
        loop.run(); // returns at once
        QVERIFY(t.elapsed() < 1000);

        // A later run is not ended by that quit, only by its own.
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            loop.quit();
        });
        // The clock restarts just after the thread was started, so slightly less than its 100 ms
        // sleep may be measured; the check for 90 leaves room for that.
        t.restart();
        loop.run();
        other.join();
        QVERIFY(t.elapsed() >= 90);
    }

    // A task that shows a modal dialog does not hold up the timers due meanwhile.
    void timersFireWhileATaskWaitsInAModalLoop() {
        QtRunLoop loop;
        bool fastFired = false;
        bool closedBox = false;
        // Runs inside a timer callback, so the loop is still busy with this one while box.exec()
        // spins a nested event loop.
        loop.startTimer(1, 0, [&] {
            test::onNextModal<QMessageBox>([&](QMessageBox* box) {
                // Keeps the box open for 80 ms while still processing events, well past the 20 ms
                // deadline of timer 2.
                QTest::qWait(80);
                closedBox = true;
                box->accept();
            });
            QMessageBox box(QMessageBox::Information, "t", "waiting");
            // Stores true if the timer fires while the box is still open. Fired after the box was
            // closed, it would store false and the test would fail.
            loop.startTimer(2, 20, [&] { fastFired = !closedBox; });
            box.exec();
            loop.quit();
        });
        loop.run();
        QVERIFY(fastFired);
    }
};

KAV_UI_TEST(QtRunLoopTest);

} // namespace kav

#include "QtRunLoopTest.moc"
