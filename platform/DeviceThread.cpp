/*
 * Runs the step in a loop with the mutex held and matches the owner's commands to it by two
 * counters, asked_ and done_.
 */
#include "platform/DeviceThread.h"

namespace kav::platform {

void DeviceThread::start(Notify notify, Step step) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
    step_ = std::move(step);
    asked_ = done_ = 0;
    stopping_ = false;
    alive_ = true;
    thread_ = std::thread([this] { run(); });
}

void DeviceThread::stop(const Wake& wake) {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    // Woken without the lock, because the thread needs it to see stopping_ and leave.
    wake();
    thread_.join();
    std::lock_guard lock(mutex_);
    notify_ = nullptr;
    step_ = nullptr;
}

void DeviceThread::await(std::unique_lock<std::mutex>& lock, const Wake& wake) {
    // If asked_ was 4, this ticket is 5 and the wait ends when handled() lifts done_ to 5; alive_
    // releases owners whose thread ended first.
    const uint64_t ticket = ++asked_;
    wake();
    handled_.wait(lock, [&] { return done_ >= ticket || !alive_; });
}

void DeviceThread::handled() {
    if (done_ < asked_) {
        done_ = asked_;
        handled_.notify_all();
    }
}

void DeviceThread::notify(std::unique_lock<std::mutex>& lock) {
    if (!notify_) return;
    // notify_ changes only while no thread runs, so it is safe to call unlocked.
    lock.unlock();
    notify_();
    lock.lock();
}

void DeviceThread::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) step_(lock);
    alive_ = false;
    handled_.notify_all();
}

} // namespace kav::platform
