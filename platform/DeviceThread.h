#pragma once
// The thread of a queued sound device and the way its owner's commands reach it. The owner
// changes what it wants under mutex() and wakes the thread; a command that must be carried
// out before the owner goes on (reset, stop) waits for a ticket, which the thread hands
// back once it has acted on everything asked until then. The thread body is a step run
// over and over under the lock; the owner's notify is called from it without the lock.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace kav::platform {

class DeviceThread {
public:
    using Notify = std::function<void()>;
    using Step = std::function<void(std::unique_lock<std::mutex>&)>;
    using Wake = std::function<void()>;

    DeviceThread() = default;
    // The owner stops the thread first (its wake-up belongs to the owner's stream).
    ~DeviceThread() = default;
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    std::mutex& mutex() const { return mutex_; }

    // Runs `step` on a new thread until stop(); `notify` is the owner's callback. Called
    // without the lock, with no thread running.
    void start(Notify notify, Step step);
    // Ends the thread: asks it to, wakes it through `wake` and joins. Without the lock.
    void stop(const Wake& wake);
    // Owner, holding `lock` with the command set: waits until the thread has acted on it,
    // or has ended.
    void await(std::unique_lock<std::mutex>& lock, const Wake& wake);

    // Thread, under the lock: every command asked so far has been acted on.
    void handled();
    // Thread, holding `lock`: tells the owner that blocks came back; the lock is let go
    // meanwhile, so the step looks at its state afresh afterwards.
    void notify(std::unique_lock<std::mutex>& lock);

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable handled_;
    std::thread thread_;
    Notify notify_;
    Step step_;
    uint64_t asked_ = 0;
    uint64_t done_ = 0;
    bool stopping_ = false;
    bool alive_ = false;
};

} // namespace kav::platform
