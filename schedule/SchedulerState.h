#pragma once
// What the scheduler remembers between passes. Touched by the scheduler thread only.
#include "core/Clock.h"
#include "schedule/MusicPlayDates.h"

#include <cstdint>
#include <string>

namespace kav {

struct SchedulerState {
    // Projected start of the last announcement queued.
    Moment lastAnnouncementAt = 0;
    // Exact times up to this second of the day have been handled.
    int32_t handledTo = 0;
    // Start of the window handled by the previous pass (the catch-up window ends at
    // handledTo).
    int32_t previousHandledTo = 0;
    // Order of the last announcement queued for an exact time; never reset. With it the
    // record (of equal orders only those met after it in the scan follow it) and the
    // moment its time came (a later time caught up keeps its own moment).
    int lastTimedOrder = -1;
    std::string lastTimedRecord;
    Moment lastTimedAt = 0;
    // Order of the last announcement queued by the rotation.
    int lastSequenceOrder = -1;
    // Music records met by the last music selection pass (sets the sampling stride).
    int musicTrackCount = 0;
    // Music play dates that could not be written yet; selection uses them in their place.
    MusicPlayDates playDates;

    // The state at program start: the last announcement two minutes back, so that a short
    // rotation interval is due at once.
    static SchedulerState atStart(Moment startTime);
};

} // namespace kav
