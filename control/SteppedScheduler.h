#pragma once
// The scheduler without its thread: the same scheduler iteration, run by whoever steps
// the player (the simulator, tests) when it was woken or its wait has ended.
#include "playback/EnginePlayerView.h"
#include "playback/PlayerContext.h"
#include "playback/PlaylistSupply.h"
#include "playback/PlaylistViewAdapter.h"
#include "schedule/ScheduleContext.h"
#include "schedule/SchedulerLoop.h"

#include <cstdint>

namespace kav {

class SteppedScheduler final : public PlaylistSupply {
public:
    explicit SteppedScheduler(PlayerContext& player);
    SteppedScheduler(const SteppedScheduler&) = delete;
    SteppedScheduler& operator=(const SteppedScheduler&) = delete;

    // As the thread's wake event: the next step runs an iteration.
    void wake() { woken_ = true; }
    bool due() const { return woken_ || clock_.tickMs() >= deadlineMs_; }
    // One iteration when due; true when it ran.
    bool runIfDue();
    // A pass at once, on the caller's thread: nothing else would run it meanwhile.
    void awaitSupply(int64_t limitMs) override;
    // The tick count at which the wait ends.
    int64_t deadlineMs() const { return woken_ ? clock_.tickMs() : deadlineMs_; }

private:
    const Clock& clock_;
    PlaylistViewAdapter playlist_;
    EnginePlayerView engine_;
    ScheduleContext context_;
    SchedulerLoop loop_;
    bool woken_ = false;
    int64_t deadlineMs_;
};

} // namespace kav
