#pragma once
// The body of the scheduler thread, one wake-up at a time, so that the thread and the day
// simulator run the same code. The owner waits for its wake or stop event at most
// waitMs() (or the value iterate() returned), then calls iterate():
//
//     int64_t wait = loop.waitMs();
//     while (!stopped) { waitForWakeOrStop(wait); resetWake(); wait = loop.iterate(); }
#include "core/Clock.h"
#include "schedule/PlayerView.h"
#include "schedule/ScheduleContext.h"
#include "schedule/SchedulerState.h"

#include <cstdint>

namespace kav {

class SchedulerLoop {
public:
    // The state starts from the clock's present time.
    SchedulerLoop(const ScheduleContext& ctx, const PlayerView& player);

    // How long to wait before the next iteration, in ms: 15 minutes while the playlist
    // holds anything or the player is stopped, else until the next check is due (200 ms at
    // least).
    int64_t waitMs() const;

    // One wake-up: when the player runs and at most 90 seconds are queued, plans for the
    // projected moment at which a new entry would start, queues a due announcement or else
    // a music track, and sets the next check. Returns waitMs().
    int64_t iterate();

    SchedulerState& state() { return state_; }
    const SchedulerState& state() const { return state_; }
    // The moment of the next planned check.
    Moment nextCheck() const { return nextCheck_; }

private:
    // The libraries' records, kept between wake-ups (before ctx_, which points at them).
    RecordCache announcementRecords_;
    RecordCache musicRecords_;
    ScheduleContext ctx_;
    const PlayerView& player_;
    SchedulerState state_;
    Moment nextCheck_;
};

} // namespace kav
