/*
 * Keeps a task queue and a timer table that move only when the owner steps them: runPending()
 * empties the queue, runDue() fires timers. Both take one item under the mutex and run it
 * unlocked, so it may post or arm timers itself.
 */
#include "core/ManualDispatcher.h"

namespace kav {

void ManualDispatcher::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void ManualDispatcher::startTimer(int id, int64_t delayMs, Task onFire) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as 0: at tick 500, a delay of -20 gives the deadline 500.
    timers_.arm(id, clock_.tickMs() + (delayMs < 0 ? 0 : delayMs), std::move(onFire));
}

void ManualDispatcher::killTimer(int id) {
    std::lock_guard lock(mutex_);
    timers_.kill(id);
}

size_t ManualDispatcher::runPending() {
    size_t count = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return count;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        if (task) task();
        ++count;
    }
}

size_t ManualDispatcher::runDue() {
    size_t count = 0;
    for (;;) {
        Task fire;
        {
            std::lock_guard lock(mutex_);
            // The clock is read again on each round, so a handler that advances it can make
            // further timers due.
            auto due = timers_.takeDue(clock_.tickMs());
            if (!due) return count;
            fire = std::move(*due);
        }
        if (fire) fire();
        ++count;
    }
}

size_t ManualDispatcher::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool ManualDispatcher::timerArmed(int id) const {
    std::lock_guard lock(mutex_);
    return timers_.armed(id);
}

std::optional<int64_t> ManualDispatcher::nextDeadlineMs() const {
    std::lock_guard lock(mutex_);
    return timers_.earliest();
}

} // namespace kav
