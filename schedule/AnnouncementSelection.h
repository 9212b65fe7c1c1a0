#pragma once
// One pass of the announcement scheduler: decides whether an announcement is due at the
// projected moment and queues at most one.
#include "core/Clock.h"
#include "schedule/ScheduleContext.h"
#include "schedule/SchedulerState.h"

#include <cstdint>

namespace kav {

// What a pass picked.
enum class PickKind : int {
    catchUp = 0,      // an exact time in the catch-up window, order above lastTimedOrder
    timed = 1,        // an exact time in the window up to the projected time of day
    sequence = 2,     // the rotation's next order above lastSequenceOrder
    sequenceWrap = 3, // the rotation wrapped to the lowest order
    none = 4,
};

// `now` is the projected moment at which an entry appended now would start, `timeOfDay`
// and `dayBit` its local time of day and weekday bit. Appends at most one announcement to
// the playlist and returns true when one was picked (also when the full playlist refused
// it). Lowers `nextWake` (seconds) to the soonest moment something may become due.
bool selectAnnouncement(const ScheduleContext& ctx, SchedulerState& state, Moment now,
                        int32_t timeOfDay, int dayBit, int32_t& nextWake);

} // namespace kav
