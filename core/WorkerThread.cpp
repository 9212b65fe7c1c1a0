#include "core/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <system_error>

namespace kav {

struct WorkerThread::Run {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    std::atomic<int> threadId{0};
    // Set by stop() before the stop event: the priority the thread takes when it has not
    // yet applied its own at the time of the hand-over.
    std::atomic<bool> handedOver{false};
    std::atomic<ThreadPriority> handOverPriority{ThreadPriority::normal};
};

WorkerThread::WorkerThread(std::string_view name) : name_(name) {}

WorkerThread::~WorkerThread() { shutdown(7000); }

void WorkerThread::entry(WorkerThread* self, std::shared_ptr<Run> run, ThreadPriority priority) {
    platform::setCurrentThreadName(self->name_);
    platform::setThreadPriority(0, priority);
    run->threadId.store(platform::currentThreadId(), std::memory_order_release);
    if (run->handedOver.load(std::memory_order_acquire))
        platform::setThreadPriority(0, run->handOverPriority.load());
    self->run();
    {
        std::lock_guard lock(self->startLock_);
        // An abandoned thread that ends late must not clear the flag of its successor.
        if (self->current_ == run) self->running_.store(false, std::memory_order_release);
    }
    // Past this point the object may be gone: only the shared record is touched.
    {
        std::lock_guard lock(run->mutex);
        run->finished = true;
    }
    run->cv.notify_all();
}

bool WorkerThread::waitFinished(Run& run, int64_t timeoutMs) {
    std::unique_lock lock(run.mutex);
    if (timeoutMs < 0) {
        run.cv.wait(lock, [&] { return run.finished; });
        return true;
    }
    return run.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return run.finished; });
}

// Under startLock_, with a thread that is finished or given up on.
void WorkerThread::joinOrDetach() {
    bool finished;
    {
        std::lock_guard lock(current_->mutex);
        finished = current_->finished;
    }
    if (finished) {
        thread_.join();
    } else {
        thread_.detach();
        detached_.push_back(current_);
    }
    current_.reset();
}

void WorkerThread::start(ThreadPriority priority) {
    std::unique_lock lock(startLock_);
    if (current_) {
        if (running()) return;
        std::shared_ptr<Run> old = current_;
        lock.unlock(); // the old thread takes startLock_ on its way out
        waitFinished(*old, 1000);
        lock.lock();
        if (current_ != old) return; // another start got here first
        joinOrDetach();
    }
    stopEvent_.reset();
    auto run = std::make_shared<Run>();
    running_.store(true, std::memory_order_release);
    current_ = run;
    try {
        thread_ = std::thread(&WorkerThread::entry, this, run, priority);
    } catch (const std::system_error&) {
        // No thread: nothing runs, so nothing may read as running.
        current_.reset();
        running_.store(false, std::memory_order_release);
    }
}

void WorkerThread::stop(int64_t timeoutMs) {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(startLock_);
        run = current_;
    }
    if (!run) return;
    ThreadPriority mine = platform::threadPriority(0);
    run->handOverPriority.store(mine);
    run->handedOver.store(true, std::memory_order_release);
    stopEvent_.set();
    if (int tid = run->threadId.load(std::memory_order_acquire)) platform::setThreadPriority(tid, mine);
    bool ended = waitFinished(*run, timeoutMs);
    std::lock_guard lock(startLock_);
    if (current_ != run) return; // a concurrent stop or start has dealt with it
    if (ended) {
        thread_.join();
        current_.reset();
    } else {
        running_.store(false, std::memory_order_release);
    }
}

void WorkerThread::shutdown(int64_t stopTimeoutMs) {
    stop(stopTimeoutMs);
    std::shared_ptr<Run> run;
    std::vector<std::shared_ptr<Run>> detached;
    {
        std::lock_guard lock(startLock_);
        run = current_;
        detached.swap(detached_);
    }
    for (auto& d : detached) waitFinished(*d, -1);
    if (run) {
        waitFinished(*run, -1);
        std::lock_guard lock(startLock_);
        if (current_ == run) {
            thread_.join();
            current_.reset();
        }
    }
}

bool WorkerThread::waitStopOr(Event& event, int64_t timeoutMs) {
    return Event::waitAny({&stopEvent_, &event}, timeoutMs) >= 0;
}

bool WorkerThread::waitHandle(Event& event, int64_t timeoutMs) { return event.wait(timeoutMs); }

int WorkerThread::waitHandleOrStop(Event& event) {
    switch (Event::waitAny({&event, &stopEvent_}, 25000)) {
    case 0: return 0;
    case 1: return 1;
    default: return 2;
    }
}

} // namespace kav
