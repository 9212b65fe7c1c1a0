#pragma once
// Music selection: scores the tracks of the Music folder and queues the best one. Large
// libraries are sampled (every stride-th track); a track's history lives in its record.
#include "core/Clock.h"
#include "schedule/MusicPlayDates.h"
#include "schedule/ScheduleContext.h"
#include "schedule/SchedulerState.h"

#include <cstdint>
#include <string_view>

namespace kav {

// `now` is the projected moment, `timeOfDay`/`dayBit` its local time of day and weekday
// bit. Queues at most one track and returns true when one was chosen (also when the full
// playlist refused it). When the sample holds no playable track the whole folder is scored
// again and `nextWake` (seconds) is lowered to the soonest moment a track becomes valid.
// Play dates that cannot be written are kept in the state's playDates and written by a
// later pass; the first of them is reported to ctx.log.
bool selectMusic(const ScheduleContext& ctx, SchedulerState& state, Moment now, int32_t timeOfDay,
                 int dayBit, int32_t& nextWake);

// The track's score at `now`; 0.0 when it is not valid then. A track met for the first
// time gets its history written, stamped with the clock's time (not the projected moment).
double musicScore(const Clock& clock, std::string_view record, Moment now, int32_t timeOfDay,
                  int dayBit);

// Records that the track was chosen to start at `now` and draws its next random weight,
// whose range narrows as the track ages in the library.
void notePlayed(const Clock& clock, MusicPlayDates& dates, std::string_view record, Moment now);
void notePlayed(const Clock& clock, std::string_view record, Moment now);

} // namespace kav
