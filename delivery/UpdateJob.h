#pragma once
// The process's automatic-update job: the download procedure on a worker thread of the
// lowest priority, at most one run at a time, reporting through its status block. A stop
// ends the run at its next stop test or pause; the caller does not wait for it.
#include "core/Event.h"
#include "core/WorkerThread.h"
#include "delivery/UpdateHost.h"
#include "delivery/UpdateProcedure.h"
#include "delivery/UpdateStatus.h"

#include <functional>
#include <memory>

namespace kav {

class UpdateJob {
public:
    UpdateJob();
    // Stops a run and waits for it up to 7000 ms.
    ~UpdateJob();
    UpdateJob(const UpdateJob&) = delete;
    UpdateJob& operator=(const UpdateJob&) = delete;

    // Starts a run; false (and nothing started) while one runs. `onEnd` is called on the
    // job's thread with the run's result once it is over.
    bool start(UpdateSetup setup, std::shared_ptr<UpdateHost> host,
               std::function<void(int result)> onEnd = {});
    bool running() const;
    // Asks the run to end; returns at once.
    void requestStop();
    // Asks the run to end and waits up to `timeoutMs`; true when no run is left.
    bool stop(int64_t timeoutMs);

    // The status block of the current (or last) run.
    UpdateStatus& status() { return *shared_->status; }

private:
    // What the job shares with its thread, which may outlive it.
    struct Shared {
        Shared();
        Event stop{Event::Reset::manual};
        std::unique_ptr<UpdateStatus> status;
    };
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<WorkerThread> thread_;
};

} // namespace kav
