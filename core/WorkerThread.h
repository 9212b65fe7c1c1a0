#pragma once
// The base of every background activity: one thread whose body is run(), a stop event the
// owner sets to ask it to end, and a timed stop.
//
// Abandoning: when a stop times out, the thread is left running and running() reads false.
// It still runs on this object, so the object must outlive it: shutdown() (and the
// destructor, which calls it) stops with a time-out and then waits, without a limit, until
// every thread started on this object has left run(). A thread abandoned by stop() and
// replaced by a later start() is detached but still counted. A derived class whose run()
// uses its own members calls shutdown() in its own destructor, before they go.
#include "core/Event.h"
#include "platform/ThreadPriority.h"

#include <atomic>
#include <cstdint>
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
    // `name` is the thread's name in `top -H` (15 bytes at most are kept).
    explicit WorkerThread(std::string_view name = "kav-worker");
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread unless it is running. A finished or abandoned thread is given up to
    // 1000 ms to end first; if it does not, the new thread runs alongside it.
    void start(ThreadPriority priority = ThreadPriority::normal);

    // Sets the stop event, gives the thread the caller's priority (so a low-priority worker
    // can finish while its owner waits) and waits up to timeoutMs. On time-out the thread
    // is abandoned: running() reads false and it is left to end on its own.
    void stop(int64_t timeoutMs);

    // stop(timeoutMs), then waits without a limit until no thread of this object is in run().
    void shutdown(int64_t stopTimeoutMs = 7000);

    // Set from start until run() returns or a stop times out.
    bool running() const { return running_.load(std::memory_order_acquire); }

    bool stopRequested() const { return stopEvent_.isSet(); }
    // True when the stop event or `event` was set within timeoutMs.
    bool waitStopOr(Event& event, int64_t timeoutMs);
    // True when `event` was set within timeoutMs.
    static bool waitHandle(Event& event, int64_t timeoutMs);
    // 0 when `event` was set, 1 when the stop event was, 2 after 25000 ms of neither.
    int waitHandleOrStop(Event& event);

protected:
    // The thread body: loops until stopRequested(), waiting with waitStopOr between pieces
    // of work.
    virtual void run() = 0;

private:
    struct Run; // one started thread: finished flag, kernel id
    static void entry(WorkerThread* self, std::shared_ptr<Run> run, ThreadPriority priority);
    bool waitFinished(Run& run, int64_t timeoutMs);
    void joinOrDetach();

    const std::string name_;
    std::mutex startLock_;
    Event stopEvent_{Event::Reset::manual};
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::shared_ptr<Run> current_;
    std::vector<std::shared_ptr<Run>> detached_;
};

} // namespace kav
