#pragma once
// The base of every background activity: one thread whose body is run() (or a Body given
// to the constructor), a stop event the owner sets to ask it to end, and a timed stop.
//
// Abandoning: when a stop times out, the thread is left running and running() reads false.
// What the thread touches must then stay valid, and there are two ways to make sure:
// - A Body: the thread holds a share of it (and of the stop event), so whatever the body
//   owns outlives the owner. The destructor stops with a 7000 ms limit and, if the thread
//   is still in its body, leaves it running on that shared memory (counted in
//   abandonedThreads(), reported on stderr). Use it for bodies that may block in a driver.
// - run() overridden: the body lives in this object, so it must outlive the thread.
//   shutdown() (and the destructor, which calls it) stops with a time-out and then waits,
//   without a limit, until every thread started on this object has left run(). A derived
//   class whose run() uses its own members calls shutdown() in its own destructor.
// A thread abandoned by stop() and replaced by a later start() is detached but still
// tracked.
#include "core/Event.h"
#include "platform/ThreadPriority.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kav {

using platform::ThreadPriority;

class WorkerThread {
public:
    // The stop event as a thread body sees it. It lives as long as any thread that uses it.
    class Stop {
    public:
        bool stopRequested() const { return event_.isSet(); }
        // True when the stop event or `event` was set within timeoutMs.
        bool waitStopOr(Event& event, int64_t timeoutMs);
        // 0 when `event` was set, 1 when the stop event was, 2 after 25000 ms of neither.
        int waitHandleOrStop(Event& event);

    private:
        friend class WorkerThread;
        Event event_{Event::Reset::manual};
    };

    // A thread body that owns (or shares) everything it touches: capture by value or by
    // shared_ptr, never the owner's `this`.
    using Body = std::function<void(Stop&)>;

    // `name` is the thread's name in `top -H` (15 bytes at most are kept).
    explicit WorkerThread(std::string_view name = "kav-worker");
    // The thread runs `body` instead of run().
    WorkerThread(std::string_view name, Body body);
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread unless it is running. A finished or abandoned thread is given up to
    // 1000 ms to end first; if it does not, the new thread runs alongside it.
    void start(ThreadPriority priority = ThreadPriority::normal);

    // Sets the stop event, gives the thread the caller's priority (so a low-priority worker
    // can finish while its owner waits) and waits up to timeoutMs. On time-out the thread
    // is abandoned: running() reads false, it is left to end on its own, and the answer is
    // false; true when no thread of the last start is left in its body.
    bool stop(int64_t timeoutMs);

    // stop(stopTimeoutMs); then, for a body in this object, waits without a limit until no
    // thread of this object is in run(). A Body's threads still running are left to it.
    void shutdown(int64_t stopTimeoutMs = 7000);

    // Set from start until the body returns or a stop times out.
    bool running() const;

    bool stopRequested() const;
    // True when the stop event or `event` was set within timeoutMs.
    bool waitStopOr(Event& event, int64_t timeoutMs);
    // True when `event` was set within timeoutMs.
    static bool waitHandle(Event& event, int64_t timeoutMs);
    // 0 when `event` was set, 1 when the stop event was, 2 after 25000 ms of neither.
    int waitHandleOrStop(Event& event);

    // Threads of the whole process that were left running when their owner gave up on
    // them (a Body that did not end in the destructor's stop) and have not ended since.
    static int abandonedThreads();

protected:
    // The thread body when no Body was given: loops until stopRequested(), waiting with
    // waitStopOr between pieces of work.
    virtual void run() {}

private:
    struct Run;    // one started thread: finished flag, kernel id
    struct Shared; // what the object shares with its threads
    static void entry(std::shared_ptr<Shared> shared, std::shared_ptr<Run> run, WorkerThread* self,
                      ThreadPriority priority);
    static bool waitFinished(Run& run, int64_t timeoutMs);
    void joinOrDetach();
    void abandonBody();

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::vector<std::shared_ptr<Run>> detached_;
};

} // namespace kav
