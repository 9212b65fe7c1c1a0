#pragma once
// Thread priorities and names, best effort. Priorities keep the system's seven levels;
// on Linux they map to nice values of the thread, with SCHED_IDLE for idle and SCHED_FIFO
// for time-critical when the process may use it (otherwise the strongest nice allowed).
// Raising a priority needs CAP_SYS_NICE or an RLIMIT_NICE allowance; without them the
// call fails and the thread keeps what it had.
#include <string_view>

namespace kav::platform {

enum class ThreadPriority : int {
    idle = -15,
    lowest = -2,
    belowNormal = -1,
    normal = 0,
    aboveNormal = 1,
    highest = 2,
    timeCritical = 15,
};

// Kernel id of the calling thread (what `top -H` lists).
int currentThreadId();

// True when the thread now runs at `priority`. `threadId` 0 means the calling thread.
bool setThreadPriority(int threadId, ThreadPriority priority);
// The level nearest to what the thread runs at.
ThreadPriority threadPriority(int threadId);

// Names the calling thread for `top -H`, `ps -L` and debuggers; cut to 15 bytes.
void setCurrentThreadName(std::string_view name);

} // namespace kav::platform
