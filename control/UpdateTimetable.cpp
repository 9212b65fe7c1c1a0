/*
 * Decides when an automatic update is due from moments kept in the settings file, so the timetable
 * outlives the process. updateDue reads them and records an attempt, and noteUpdateRan moves the
 * anchor after a run. Nothing is cached here: each call reads the keys again.
 */
#include "control/UpdateTimetable.h"

#include "core/SettingKeys.h"
#include "platform/LocalTime.h"

#include <algorithm>

namespace kav {

int32_t updateInterval(std::string_view settingsFile) {
    return std::max(readKey(settingsFile, setting::autoInterval), kMinUpdateIntervalSeconds);
}

Moment updateAnchor(Moment now, int32_t interval, int32_t timeOfDay) {
    if (interval < kDayAnchoredIntervalSeconds) return now;
    auto fields = platform::localFields(now);
    if (!fields) return now;
    timeOfDay = std::clamp(timeOfDay, 0, 86'399);
    fields->hour = timeOfDay / 3600;
    fields->minute = timeOfDay / 60 % 60;
    fields->second = timeOfDay % 60;
    // The daylight saving flag read for now need not hold at the anchor's time of day, so it is
    // not carried over.
    fields->isDst = -1;
    auto today = platform::localMoment(*fields);
    if (!today) return now;
    if (*today <= now) return *today;
    // On the first of a month this makes day 0, so the code relies on localMoment carrying it into
    // the month before.
    fields->day -= 1;
    auto yesterday = platform::localMoment(*fields);
    return yesterday ? std::min(*yesterday, now) : now;
}

bool updateDue(std::string_view settingsFile, Moment now) {
    if (!readKey(settingsFile, setting::autoFtp)) return false;
    const int32_t interval = updateInterval(settingsFile);
    const Moment success = readKey(settingsFile, setting::prevSuccess);
    if (success > now) {
        // Half an interval back rather than now: with 3600 s the anchor lets an update through
        // again after 1800 s.
        writeKey(settingsFile, setting::prevSuccess, int32_t(now - interval / 2));
        return false;
    }
    if (success + interval > now) return false;
    const Moment attempt = readKey(settingsFile, setting::prevAttempt);
    if (attempt > now) {
        // A full interval back, so the attempt check holds nothing up at the next tick.
        writeKey(settingsFile, setting::prevAttempt, int32_t(now - interval));
        return false;
    }
    if (attempt + interval / 2 > now) return false;
    // Recorded before the run, so an update that fails is not tried again until half an interval
    // has passed.
    writeKey(settingsFile, setting::prevAttempt, int32_t(now));
    return true;
}

void noteUpdateRan(std::string_view settingsFile, Moment now) {
    const Moment anchor = updateAnchor(now, updateInterval(settingsFile),
                                       readKey(settingsFile, setting::autoTimeOfDay));
    writeKey(settingsFile, setting::prevSuccess, int32_t(anchor));
}

int updateIntervalChoice(int32_t seconds) {
    constexpr int32_t below[] = {10'800, 43'200, 172'800, 432'000};
    // An interval equal to a bound belongs to the next choice: 10800 gives 1, 172800 gives 3.
    for (int i = 0; i < 4; ++i)
        if (seconds < below[i]) return i;
    return 4;
}

void setUpdateTimetable(std::string_view settingsFile, int32_t interval, int32_t timeOfDay,
                        Moment now) {
    // Both keys are written first because noteUpdateRan reads them back to work out the anchor.
    writeKey(settingsFile, setting::autoInterval, interval);
    writeKey(settingsFile, setting::autoTimeOfDay, timeOfDay);
    noteUpdateRan(settingsFile, now);
}

} // namespace kav
