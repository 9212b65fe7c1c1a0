#pragma once
// The scheduler thread: keeps the playlist supplied. It sleeps on its wake event (set after
// every playlist change and when the player starts) or until something may become due, at
// most 15 minutes, and then runs one scheduler iteration. Lowest thread priority.
#include "core/Event.h"
#include "core/WorkerThread.h"
#include "schedule/SchedulerLoop.h"

namespace kav {

class AnnouncementScheduler final : public WorkerThread {
public:
    // The state starts from the context clock's present time.
    AnnouncementScheduler(const ScheduleContext& ctx, const PlayerView& player);
    ~AnnouncementScheduler() override;

    // Starts the thread at the lowest priority; nothing when it runs.
    void start();
    // Asks for an iteration now. Safe from any thread.
    void wakeScheduler() { wake_.set(); }

    // The loop's state; read it only while the thread is stopped.
    const SchedulerLoop& loop() const { return loop_; }

protected:
    void run() override;

private:
    Event wake_{Event::Reset::manual};
    SchedulerLoop loop_;
};

} // namespace kav
