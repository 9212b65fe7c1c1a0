#include "core/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <system_error>

namespace kav {
namespace {

std::atomic<int> gAbandoned{0};

} // namespace

struct WorkerThread::Run {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    // Given up on by its owner while still running: counted in gAbandoned until it ends.
    bool abandoned = false;
    std::atomic<int> threadId{0};
    // Set by stop() before the stop event: the priority the thread takes when it has not
    // yet applied its own at the time of the hand-over.
    std::atomic<bool> handedOver{false};
    std::atomic<ThreadPriority> handOverPriority{ThreadPriority::normal};
};

// Everything a thread touches besides a body in the object: each thread holds a share.
struct WorkerThread::Shared {
    Shared(std::string_view threadName, Body threadBody)
        : name(threadName), body(std::move(threadBody)) {}
    const std::string name;
    const Body body;
    Stop stop;
    std::atomic<bool> running{false};
    // Serialises start; guards current and the owner's thread handle.
    std::mutex startLock;
    std::shared_ptr<Run> current;
};

WorkerThread::WorkerThread(std::string_view name)
    : shared_(std::make_shared<Shared>(name, Body{})) {}

WorkerThread::WorkerThread(std::string_view name, Body body)
    : shared_(std::make_shared<Shared>(name, std::move(body))) {}

WorkerThread::~WorkerThread() {
    shutdown(7000);
}

void WorkerThread::entry(std::shared_ptr<Shared> shared, std::shared_ptr<Run> run,
                         WorkerThread* self, ThreadPriority priority) {
    platform::setCurrentThreadName(shared->name);
    platform::setThreadPriority(0, priority);
    run->threadId.store(platform::currentThreadId(), std::memory_order_release);
    if (run->handedOver.load(std::memory_order_acquire))
        platform::setThreadPriority(0, run->handOverPriority.load());
    if (shared->body)
        shared->body(shared->stop);
    else
        self->run();
    // Past this point the object may be gone: only the shared records are touched.
    {
        std::lock_guard lock(shared->startLock);
        // An abandoned thread that ends late must not clear the flag of its successor.
        if (shared->current == run) shared->running.store(false, std::memory_order_release);
    }
    {
        std::lock_guard lock(run->mutex);
        run->finished = true;
        if (run->abandoned) gAbandoned.fetch_sub(1, std::memory_order_acq_rel);
    }
    run->cv.notify_all();
}

bool WorkerThread::waitFinished(Run& run, int64_t timeoutMs) {
    std::unique_lock lock(run.mutex);
    if (timeoutMs < 0) {
        run.cv.wait(lock, [&] { return run.finished; });
        return true;
    }
    return run.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return run.finished; });
}

// Under startLock, with a thread that is finished or given up on.
void WorkerThread::joinOrDetach() {
    bool finished;
    {
        std::lock_guard lock(shared_->current->mutex);
        finished = shared_->current->finished;
    }
    if (finished) {
        thread_.join();
    } else {
        thread_.detach();
        detached_.push_back(shared_->current);
    }
    shared_->current.reset();
}

void WorkerThread::start(ThreadPriority priority) {
    std::unique_lock lock(shared_->startLock);
    if (shared_->current) {
        if (running()) return;
        std::shared_ptr<Run> old = shared_->current;
        lock.unlock(); // the old thread takes startLock on its way out
        waitFinished(*old, 1000);
        lock.lock();
        if (shared_->current != old) return; // another start got here first
        joinOrDetach();
    }
    shared_->stop.event_.reset();
    auto run = std::make_shared<Run>();
    shared_->running.store(true, std::memory_order_release);
    shared_->current = run;
    try {
        thread_ = std::thread(&WorkerThread::entry, shared_, run, this, priority);
    } catch (const std::system_error&) {
        // No thread: nothing runs, so nothing may read as running.
        shared_->current.reset();
        shared_->running.store(false, std::memory_order_release);
    }
}

bool WorkerThread::stop(int64_t timeoutMs) {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(shared_->startLock);
        run = shared_->current;
    }
    if (!run) return true;
    ThreadPriority mine = platform::threadPriority(0);
    run->handOverPriority.store(mine);
    run->handedOver.store(true, std::memory_order_release);
    shared_->stop.event_.set();
    if (int tid = run->threadId.load(std::memory_order_acquire))
        platform::setThreadPriority(tid, mine);
    bool ended = waitFinished(*run, timeoutMs);
    std::lock_guard lock(shared_->startLock);
    if (shared_->current != run) return ended; // a concurrent stop or start has dealt with it
    if (ended) {
        thread_.join();
        shared_->current.reset();
    } else {
        shared_->running.store(false, std::memory_order_release);
    }
    return ended;
}

// Lets go of every thread of a Body that is still running: each keeps its share of the
// body and the stop event, so nothing it touches goes away under it.
void WorkerThread::abandonBody() {
    std::lock_guard lock(shared_->startLock);
    auto giveUp = [&](Run& run) {
        std::lock_guard runLock(run.mutex);
        if (run.finished || run.abandoned) return run.finished;
        run.abandoned = true;
        gAbandoned.fetch_add(1, std::memory_order_acq_rel);
        std::fprintf(stderr, "kav: thread %s did not end when stopped; left running\n",
                     shared_->name.c_str());
        return false;
    };
    if (shared_->current) {
        if (giveUp(*shared_->current))
            thread_.join();
        else
            thread_.detach();
        shared_->current.reset();
    }
    for (const auto& d : detached_) giveUp(*d);
    detached_.clear();
}

void WorkerThread::shutdown(int64_t stopTimeoutMs) {
    stop(stopTimeoutMs);
    if (shared_->body) {
        abandonBody();
        return;
    }
    // The body lives in this object: it must not go while a thread is still in run().
    std::shared_ptr<Run> run;
    std::vector<std::shared_ptr<Run>> detached;
    {
        std::lock_guard lock(shared_->startLock);
        run = shared_->current;
        detached.swap(detached_);
    }
    for (auto& d : detached) waitFinished(*d, -1);
    if (run) {
        waitFinished(*run, -1);
        std::lock_guard lock(shared_->startLock);
        if (shared_->current == run) {
            thread_.join();
            shared_->current.reset();
        }
    }
}

bool WorkerThread::running() const {
    return shared_->running.load(std::memory_order_acquire);
}

bool WorkerThread::stopRequested() const {
    return shared_->stop.stopRequested();
}

bool WorkerThread::waitStopOr(Event& event, int64_t timeoutMs) {
    return shared_->stop.waitStopOr(event, timeoutMs);
}

bool WorkerThread::waitHandle(Event& event, int64_t timeoutMs) {
    return event.wait(timeoutMs);
}

int WorkerThread::waitHandleOrStop(Event& event) {
    return shared_->stop.waitHandleOrStop(event);
}

int WorkerThread::abandonedThreads() {
    return gAbandoned.load(std::memory_order_acquire);
}

bool WorkerThread::Stop::waitStopOr(Event& event, int64_t timeoutMs) {
    return Event::waitAny({&event_, &event}, timeoutMs) >= 0;
}

int WorkerThread::Stop::waitHandleOrStop(Event& event) {
    switch (Event::waitAny({&event, &event_}, 25000)) {
    case 0:
        return 0;
    case 1:
        return 1;
    default:
        return 2;
    }
}

} // namespace kav
