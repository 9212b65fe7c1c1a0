#include "playback/AnnouncementScheduler.h"

#include <chrono>

namespace kav {

AnnouncementScheduler::AnnouncementScheduler(const ScheduleContext& ctx, const PlayerView& player)
    : WorkerThread("kav-scheduler"), loop_(ctx, player) {}

// run() uses wake_ and loop_: the thread must be gone before they are.
AnnouncementScheduler::~AnnouncementScheduler() {
    shutdown(7000);
}

void AnnouncementScheduler::start() {
    WorkerThread::start(ThreadPriority::lowest);
}

void AnnouncementScheduler::awaitSupply(int64_t limitMs) {
    if (!running()) return;
    std::unique_lock lock(passMutex_);
    const uint64_t ticket = ++asked_;
    wake_.set();
    passDone_.wait_for(lock, std::chrono::milliseconds(limitMs),
                       [&] { return answered_ >= ticket || !running(); });
}

void AnnouncementScheduler::run() {
    int64_t waitMs = loop_.waitMs();
    while (!stopRequested()) {
        waitStopOr(wake_, waitMs);
        wake_.reset();
        if (stopRequested()) break;
        // Taken after the reset: a request that set the wake event before it is answered by
        // this iteration.
        uint64_t ticket;
        {
            std::lock_guard lock(passMutex_);
            ticket = asked_;
        }
        waitMs = loop_.iterate();
        {
            std::lock_guard lock(passMutex_);
            answered_ = ticket;
        }
        passDone_.notify_all();
    }
    passDone_.notify_all();
}

} // namespace kav
