#pragma once
// The run loop of the desktop program: posted tasks and numbered one-shot timers on the Qt
// event loop of the thread that makes it (the GUI thread, where a QCoreApplication must
// exist). post, startTimer, killTimer and quit are safe from any thread. Each timer task
// runs from a Qt timer event, one at a time, so a task that opens a modal dialog does not
// hold up the timers due meanwhile.
#include "core/RunLoop.h"
#include "core/TimerTable.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>

namespace kav {

class QtRunLoop final : public RunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;
    QtRunLoop(const QtRunLoop&) = delete;
    QtRunLoop& operator=(const QtRunLoop&) = delete;

    void post(Task task) override;
    void startTimer(int id, int64_t delayMs, Task onFire) override;
    void killTimer(int id) override;
    // QCoreApplication::exec() until quit().
    void run() override;
    void quit() override;

private:
    using Deadline = std::chrono::steady_clock::time_point;
    bool onOwnThread() const;
    // Arms the Qt timer for the earliest deadline (GUI thread).
    void rearm();
    void fire();

    QObject context_;
    QTimer timer_;
    std::mutex mutex_;
    TimerTable<Deadline> timers_;
    std::atomic<bool> quit_{false};
};

} // namespace kav
