#pragma once
// When automatic Internet updates run: `autoftp` on, `autointerval` (at least 360 s) since
// the anchor `prevsuc`, and attempts at least half an interval apart (`prevatt`). Intervals
// of a day or more are anchored on the time of day `autotimeofday`. A clock set back pulls
// the stored moments back to now instead of waiting for it to catch up.
#include "core/Clock.h"

#include <cstdint>
#include <string_view>

namespace kav {

inline constexpr int32_t kMinUpdateIntervalSeconds = 360;
// Intervals from this length on fall on the time of day.
inline constexpr int32_t kDayAnchoredIntervalSeconds = 86'400;

// `autointerval`, at least 360.
int32_t updateInterval(std::string_view settingsFile);

// The anchor of a run at `now`: for day-long intervals the latest moment at or before now
// whose local time of day is `timeOfDay` (seconds); otherwise now.
Moment updateAnchor(Moment now, int32_t interval, int32_t timeOfDay);

// The check of each volume-timer tick: true when an update is due now, in which case the
// attempt is already recorded in `prevatt`. Repairs `prevsuc` and `prevatt` when they lie
// in the future.
bool updateDue(std::string_view settingsFile, Moment now);

// After a run started by a check at `now` that was not refused: `prevsuc` becomes its
// anchor.
void noteUpdateRan(std::string_view settingsFile, Moment now);

// The intervals the settings dialog offers.
struct UpdateIntervalChoice {
    std::string_view text;
    int32_t seconds;
};
inline constexpr UpdateIntervalChoice kUpdateIntervalChoices[] = {
    {"Every Hour", 3600},     {"Every 6 Hours", 21600}, {"Every Day", 86400},
    {"Every 3 Days", 259200}, {"Every Week", 604800},
};
// The choice a stored interval shows: the first whose range holds it (below 3 hours
// "Every Hour", below 12 hours "Every 6 Hours", below 2 days "Every Day", below 5 days
// "Every 3 Days", else "Every Week").
int updateIntervalChoice(int32_t seconds);

// What the dialog's OK writes besides the server and the switches: the interval, the time
// of day and the anchor, so that the next update falls on the next such time of day (or
// one interval from now).
void setUpdateTimetable(std::string_view settingsFile, int32_t interval, int32_t timeOfDay,
                        Moment now);

} // namespace kav
