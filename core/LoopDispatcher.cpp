/*
 * Other threads change the task queue and the timer table under one mutex and wake the loop, which
 * takes one item per pass and runs it on its own thread.
 */
#include "core/LoopDispatcher.h"

namespace kav {

void LoopDispatcher::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void LoopDispatcher::startTimer(int id, int64_t delayMs, Task onFire) {
    {
        std::lock_guard lock(mutex_);
        timers_.arm(id,
                    std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs),
                    std::move(onFire));
    }
    wake_.notify_one();
}

void LoopDispatcher::killTimer(int id) {
    std::lock_guard lock(mutex_);
    timers_.kill(id);
}

void LoopDispatcher::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
}

void LoopDispatcher::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        Task next;
        // A due timer goes before queued tasks.
        if (auto fire = timers_.takeDue(std::chrono::steady_clock::now())) {
            next = std::move(*fire);
        } else if (!tasks_.empty()) {
            next = std::move(tasks_.front());
            tasks_.pop_front();
        } else if (auto deadline = timers_.earliest()) {
            // A post, a new timer or quit() ends this wait early, and the loop then looks at
            // everything again.
            wake_.wait_until(lock, *deadline);
            continue;
        } else {
            wake_.wait(lock);
            continue;
        }
        // Unlocked, so the task can itself call post(), startTimer() or quit() without deadlock.
        lock.unlock();
        if (next) next();
        lock.lock();
    }
    // Reset so that run() can be called again.
    quit_ = false;
}

} // namespace kav
