#pragma once
// The scheduler thread: keeps the playlist supplied. It sleeps on its wake event (set after
// every playlist change and when the player starts) or until something may become due, at
// most 15 minutes, and then runs one scheduler iteration. Lowest thread priority.
#include "core/Event.h"
#include "core/WorkerThread.h"
#include "playback/SchedulerDriver.h"
#include "schedule/SchedulerLoop.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kav {

class AnnouncementScheduler final : public WorkerThread, public SchedulerDriver {
public:
    // The state starts from the context clock's present time.
    AnnouncementScheduler(const ScheduleContext& ctx, const PlayerView& player);
    ~AnnouncementScheduler() override;

    // Starts the thread at the lowest priority; nothing when it runs.
    void start();
    // Asks for an iteration now. Safe from any thread.
    void wakeScheduler() override { wake_.set(); }
    // Wakes the thread and waits until an iteration begun after the call has run, or for
    // `limitMs`; at once when the thread does not run.
    void awaitSupply(int64_t limitMs) override;
    // SchedulerDriver: the thread's start and stop.
    void startScheduler() override { start(); }
    void stopScheduler(int64_t timeoutMs) override { stop(timeoutMs); }

    // The loop's state; read it only while the thread is stopped.
    const SchedulerLoop& loop() const { return loop_; }

protected:
    void run() override;

private:
    Event wake_{Event::Reset::manual};
    SchedulerLoop loop_;
    std::mutex passMutex_;
    std::condition_variable passDone_;
    uint64_t asked_ = 0;    // awaitSupply calls so far
    uint64_t answered_ = 0; // calls an iteration has answered
};

} // namespace kav
