#pragma once
// The one road from worker threads to the thread that owns the user-facing state (the UI
// thread in the desktop program, the controller loop in the service): posted tasks and
// numbered one-shot timers. Implementations: LoopDispatcher (a std thread loop, a RunLoop)
// and ManualDispatcher (stepped by tests and the simulator).
#include <cstdint>
#include <functional>

namespace kav {

class Dispatcher {
public:
    using Task = std::function<void()>;
    virtual ~Dispatcher() = default;
    // Queues a task to run on the dispatcher's thread; safe from any thread, never blocks
    // on the task.
    virtual void post(Task task) = 0;
    // Arms timer `id` to run `onFire` once, `delayMs` from now; re-arming replaces it.
    virtual void startTimer(int id, int64_t delayMs, Task onFire) = 0;
    // Cancels timer `id`; nothing when it is not armed.
    virtual void killTimer(int id) = 0;
};

} // namespace kav
