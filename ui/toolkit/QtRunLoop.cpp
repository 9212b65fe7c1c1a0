#include "ui/toolkit/QtRunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <optional>

namespace kav {

QtRunLoop::QtRunLoop() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { fire(); });
}

QtRunLoop::~QtRunLoop() {
    timer_.stop();
}

bool QtRunLoop::onOwnThread() const {
    return QThread::currentThread() == context_.thread();
}

void QtRunLoop::post(Task task) {
    QMetaObject::invokeMethod(
        &context_,
        [task = std::move(task)] {
            if (task) task();
        },
        Qt::QueuedConnection);
}

void QtRunLoop::startTimer(int id, int64_t delayMs, Task onFire) {
    {
        std::lock_guard lock(mutex_);
        timers_.arm(id,
                    std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs),
                    std::move(onFire));
    }
    if (onOwnThread())
        rearm();
    else
        QMetaObject::invokeMethod(
            &context_, [this] { rearm(); }, Qt::QueuedConnection);
}

void QtRunLoop::killTimer(int id) {
    std::lock_guard lock(mutex_);
    timers_.kill(id);
    // The Qt timer may still fire; it finds nothing due and waits for the next.
}

void QtRunLoop::rearm() {
    std::optional<Deadline> next;
    {
        std::lock_guard lock(mutex_);
        next = timers_.earliest();
    }
    if (!next) {
        timer_.stop();
        return;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*next - std::chrono::steady_clock::now());
    timer_.start(int(std::clamp<int64_t>(wait.count(), 0, INT32_MAX)));
}

void QtRunLoop::fire() {
    std::optional<Task> due;
    {
        std::lock_guard lock(mutex_);
        due = timers_.takeDue(std::chrono::steady_clock::now());
    }
    // Armed for the rest first: a task that runs a nested loop still lets them fire.
    rearm();
    if (due && *due) (*due)();
}

void QtRunLoop::run() {
    if (quit_.exchange(false)) return;
    QCoreApplication::exec();
    quit_.store(false);
}

void QtRunLoop::quit() {
    quit_.store(true);
    // Taken by whichever comes first: this task in a running loop, or the next run().
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            if (quit_.exchange(false)) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

} // namespace kav
