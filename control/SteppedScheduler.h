#pragma once
// The scheduler without its thread: the same scheduler iteration, run by whoever steps
// the player (the simulator, tests) when it was woken or its wait has ended.
#include "playback/EnginePlayerView.h"
#include "playback/PlayerContext.h"
#include "playback/PlaylistViewAdapter.h"
#include "playback/SchedulerDriver.h"
#include "schedule/ScheduleContext.h"
#include "schedule/SchedulerLoop.h"

#include <cstdint>

namespace kav {

class SteppedScheduler final : public SchedulerDriver {
public:
    explicit SteppedScheduler(PlayerContext& player);
    SteppedScheduler(const SteppedScheduler&) = delete;
    SteppedScheduler& operator=(const SteppedScheduler&) = delete;

    // SchedulerDriver. Started, steps run iterations as the thread would, its wait counted
    // from now; stopped, none.
    void startScheduler() override;
    // As the thread's wake event: the next step runs an iteration (one thread steps it all).
    void wakeScheduler() override { woken_ = true; }
    void stopScheduler(int64_t timeoutMs) override;
    // A pass at once, on the caller's thread: nothing else would run it meanwhile.
    void awaitSupply(int64_t limitMs) override;

    bool due() const { return running_ && (woken_ || clock_.tickMs() >= deadlineMs_); }
    // One iteration when due; true when it ran.
    bool runIfDue();
    // The tick count at which the wait ends; never while stopped.
    int64_t deadlineMs() const;

private:
    const Clock& clock_;
    PlaylistViewAdapter playlist_;
    EnginePlayerView engine_;
    ScheduleContext context_;
    SchedulerLoop loop_;
    bool running_ = false;
    bool woken_ = false;
    int64_t deadlineMs_ = 0;
};

} // namespace kav
