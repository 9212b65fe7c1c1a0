#pragma once
// A Dispatcher stepped by its owner (tests, the simulator): posted tasks wait for
// runPending(), timers fire in runDue() once the supplied clock's tick count has reached
// their deadline. post() is safe from any thread; the stepping calls belong to one thread.
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/TimerTable.h"

#include <deque>
#include <mutex>
#include <optional>

namespace kav {

class ManualDispatcher final : public Dispatcher {
public:
    explicit ManualDispatcher(const Clock& clock) : clock_(clock) {}
    ManualDispatcher(const ManualDispatcher&) = delete;
    ManualDispatcher& operator=(const ManualDispatcher&) = delete;

    void post(Task task) override;
    void startTimer(int id, int64_t delayMs, Task onFire) override;
    void killTimer(int id) override;

    // Runs queued tasks, including those they post, until none is left; the count run.
    size_t runPending();
    // Fires every timer due at the clock's tick count, earliest first (also timers armed by
    // a fired one that are already due); the count fired. Posted tasks are left queued.
    size_t runDue();

    size_t pendingCount() const;
    bool timerArmed(int id) const;
    // The tick count at which the next timer fires, for a simulator to advance its clock to.
    std::optional<int64_t> nextDeadlineMs() const;

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
    TimerTable<int64_t> timers_;
};

} // namespace kav
