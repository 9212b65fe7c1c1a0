/*
 * Maps priority levels to Linux scheduling and back. Setting a level chooses the policy before the
 * nice value. Reading looks at the policy first, since nice says little about a real-time or idle
 * thread, and otherwise takes the nearest nice level. Both accept a kernel thread id, with 0
 * standing for the caller.
 */
#include "platform/ThreadPriority.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kav::platform {
namespace {

int niceOf(ThreadPriority p) {
    switch (p) {
    case ThreadPriority::idle: return 19;
    case ThreadPriority::lowest: return 10;
    case ThreadPriority::belowNormal: return 5;
    case ThreadPriority::normal: return 0;
    case ThreadPriority::aboveNormal: return -5;
    case ThreadPriority::highest: return -10;
    case ThreadPriority::timeCritical: return -20;
    }
    return 0;
}

bool setPolicy(int tid, int policy, int rtPriority) {
    sched_param sp{};
    sp.sched_priority = rtPriority;
    return ::sched_setscheduler(tid, policy, &sp) == 0;
}

bool setNice(int tid, int nice) {
    // On Linux, PRIO_PROCESS with a thread id changes that thread alone.
    return ::setpriority(PRIO_PROCESS, id_t(tid), nice) == 0;
}

} // namespace

int currentThreadId() { return int(::syscall(SYS_gettid)); }

bool setThreadPriority(int threadId, ThreadPriority priority) {
    int tid = threadId == 0 ? currentThreadId() : threadId;
    if (priority == ThreadPriority::timeCritical) {
        // A modest real-time level: above every normal thread, below the kernel's own.
        if (setPolicy(tid, SCHED_FIFO, 10)) return true;
        // Real time was refused, so nice -20 stands in for it; a thread under SCHED_IDLE has to
        // leave that policy for the nice value to count.
        setPolicy(tid, SCHED_OTHER, 0);
        return setNice(tid, niceOf(priority));
    }
    int policy = ::sched_getscheduler(tid);
    if (priority == ThreadPriority::idle) {
        return setPolicy(tid, SCHED_IDLE, 0) && setNice(tid, niceOf(priority));
    }
    // Real-time threads ignore nice, so the policy goes back first. A failed query gives -1 and
    // takes this path too.
    if (policy != SCHED_OTHER && !setPolicy(tid, SCHED_OTHER, 0)) return false;
    return setNice(tid, niceOf(priority));
}

ThreadPriority threadPriority(int threadId) {
    int tid = threadId == 0 ? currentThreadId() : threadId;
    int policy = ::sched_getscheduler(tid);
    if (policy == SCHED_FIFO || policy == SCHED_RR) return ThreadPriority::timeCritical;
    if (policy == SCHED_IDLE) return ThreadPriority::idle;
    // -1 is also a valid nice value, so only errno can tell an error.
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, id_t(tid));
    if (nice == -1 && errno != 0) return ThreadPriority::normal;
    constexpr ThreadPriority levels[] = {
        ThreadPriority::lowest,      ThreadPriority::belowNormal, ThreadPriority::normal,
        ThreadPriority::aboveNormal, ThreadPriority::highest,     ThreadPriority::timeCritical};
    ThreadPriority best = ThreadPriority::normal;
    int bestDistance = 100;
    for (ThreadPriority p : levels) {
        int d = nice > niceOf(p) ? nice - niceOf(p) : niceOf(p) - nice;
        // Nice 3 is 2 away from belowNormal and 3 from normal, so belowNormal wins. A tie such as
        // -15 keeps the earlier entry, highest.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void setCurrentThreadName(std::string_view name) {
    // Linux allows 16 bytes including the terminator and refuses a longer name outright.
    std::string cut(name.substr(0, 15));
    ::pthread_setname_np(::pthread_self(), cut.c_str());
}

} // namespace kav::platform
