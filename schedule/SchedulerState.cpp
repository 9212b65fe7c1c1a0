/*
 * Builds the starting state with both windows set two minutes before the start, so exact times
 * since then can still fall due.
 */
#include "schedule/SchedulerState.h"

#include "core/ItemDate.h"

namespace kav {

SchedulerState SchedulerState::atStart(Moment startTime) {
    SchedulerState s;
    s.lastAnnouncementAt = startTime - 120;
    s.handledTo = localDayTime(s.lastAnnouncementAt).secondsOfDay;
    s.previousHandledTo = s.handledTo;
    return s;
}

} // namespace kav
