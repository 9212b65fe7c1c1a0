/*
 * Runs the download procedure on a worker thread and lets its owner stop it and read its status.
 * The stop event and the status block live in one Shared object, which the thread's body holds
 * too, so both stay valid when the destructor's wait runs out before the run ends.
 */
#include "delivery/UpdateJob.h"

namespace kav {

// How long the end of the program waits for a run.
constexpr int64_t kUpdateJobStopMs = 7000;

UpdateJob::Shared::Shared()
    : status(std::make_unique<UpdateStatus>([this] { return stop.isSet(); })) {}

UpdateJob::UpdateJob() : shared_(std::make_shared<Shared>()) {}

UpdateJob::~UpdateJob() {
    stop(kUpdateJobStopMs);
}

bool UpdateJob::start(UpdateSetup setup, std::shared_ptr<UpdateHost> host,
                      std::function<void(int result)> onEnd) {
    if (running() || !host) return false;
    // The event is a manual one and stays set after a stop; without this reset the new run would
    // end at its first stop test.
    shared_->stop.reset();
    shared_->status->clear();
    auto body = [shared = shared_, setup = std::move(setup), host = std::move(host),
                 onEnd = std::move(onEnd)](WorkerThread::Stop&) {
        const UpdatePause pause = [&shared](int64_t ms) { return shared->stop.wait(ms); };
        const int result = runDownloadProcedure(setup, *host, *shared->status, pause);
        if (onEnd) onEnd(result);
    };
    thread_ = std::make_unique<WorkerThread>("kav-update", std::move(body));
    thread_->start(ThreadPriority::lowest);
    return true;
}

bool UpdateJob::running() const {
    return thread_ && thread_->running();
}

void UpdateJob::requestStop() {
    shared_->stop.set();
}

bool UpdateJob::stop(int64_t timeoutMs) {
    // The event must be set first, because the procedure's pauses wait on it and not on the
    // thread's own stop object, which the body ignores.
    requestStop();
    return !thread_ || thread_->stop(timeoutMs);
}

} // namespace kav
