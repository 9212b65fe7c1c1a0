#pragma once
// A RunLoop that is a plain loop on one std thread: run() executes posted tasks and due
// timers on the calling thread until quit(). Timers use the steady clock.
#include "core/RunLoop.h"
#include "core/TimerTable.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace kav {

class LoopDispatcher final : public RunLoop {
public:
    LoopDispatcher() = default;
    LoopDispatcher(const LoopDispatcher&) = delete;
    LoopDispatcher& operator=(const LoopDispatcher&) = delete;

    void post(Task task) override;
    void startTimer(int id, int64_t delayMs, Task onFire) override;
    void killTimer(int id) override;

    // Runs tasks and timers until quit(); tasks still queued then stay for a later run().
    void run() override;
    void quit() override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    TimerTable<std::chrono::steady_clock::time_point> timers_;
    bool quit_ = false;
};

} // namespace kav
