#include "playback/AnnouncementScheduler.h"

namespace kav {

AnnouncementScheduler::AnnouncementScheduler(const ScheduleContext& ctx, const PlayerView& player)
    : WorkerThread("kav-scheduler"), loop_(ctx, player) {}

// run() uses wake_ and loop_: the thread must be gone before they are.
AnnouncementScheduler::~AnnouncementScheduler() { shutdown(7000); }

void AnnouncementScheduler::start() { WorkerThread::start(ThreadPriority::lowest); }

void AnnouncementScheduler::run() {
    int64_t waitMs = loop_.waitMs();
    while (!stopRequested()) {
        waitStopOr(wake_, waitMs);
        wake_.reset();
        if (stopRequested()) break;
        waitMs = loop_.iterate();
    }
}

} // namespace kav
