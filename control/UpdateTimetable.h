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

} // namespace kav
