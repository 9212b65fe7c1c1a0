/*
 * Turns the stored dayparts into a volume and a time to look again. currentVolume walks the
 * entries, adds one offset to the master volume and reports the nearest boundary, which
 * readDaypartVolume turns into a timer delay. Entries are numbered without gaps from 0 to count-1;
 * addDaypart and deleteDaypart must keep it so, since the reading loop goes by the count alone.
 */
#include "schedule/Dayparts.h"

#include "core/ItemRecord.h"
#include "core/Settings.h"

#include <algorithm>
#include <string>

namespace kav {
namespace {

constexpr std::string_view kSection = "daypart";

std::string key(int index, std::string_view suffix) {
    return indexedKey("daypart", index, suffix);
}

bool setDaypartCount(std::string_view file, int count) {
    return iniSetInt(file, kSection, "count", count);
}

} // namespace

int daypartCount(std::string_view settingsFile) {
    return iniGetInt(settingsFile, kSection, "count", 0);
}

int32_t daypartStart(std::string_view settingsFile, int index) {
    return iniGetTime(settingsFile, kSection, key(index, "start"), 0);
}
bool setDaypartStart(std::string_view settingsFile, int index, int32_t seconds) {
    return iniSetTime(settingsFile, kSection, key(index, "start"), seconds);
}
int32_t daypartEnd(std::string_view settingsFile, int index) {
    return iniGetTime(settingsFile, kSection, key(index, "end"), kDayEndSeconds);
}
bool setDaypartEnd(std::string_view settingsFile, int index, int32_t seconds) {
    return iniSetTime(settingsFile, kSection, key(index, "end"), seconds);
}
int daypartDays(std::string_view settingsFile, int index) {
    // Masked on reading, because the setter stores the mask as given.
    return iniGetInt(settingsFile, kSection, key(index, "days"), kEveryDay) & kEveryDay;
}
bool setDaypartDays(std::string_view settingsFile, int index, int mask) {
    return iniSetInt(settingsFile, kSection, key(index, "days"), mask);
}
Db daypartVolume(std::string_view settingsFile, int index) {
    return iniGetDb(settingsFile, kSection, key(index, "volume"), 0);
}
bool setDaypartVolume(std::string_view settingsFile, int index, Db value) {
    return iniSetDb(settingsFile, kSection, key(index, "volume"), value);
}

int addDaypart(std::string_view settingsFile) {
    int count = std::max(daypartCount(settingsFile), 0);
    // Only the count is written. The new entry reads as the defaults because its keys are absent,
    // which relies on deleteDaypart erasing the keys of the slot it frees.
    setDaypartCount(settingsFile, count + 1);
    return count;
}

void deleteDaypart(std::string_view settingsFile, int index) {
    int count = daypartCount(settingsFile);
    if (index < 0 || index >= count) return;
    // Goes upward so that each entry is read before it is overwritten. With 4 entries, deleting 1
    // moves 2 to 1 and 3 to 2, then the keys of 3 are erased.
    for (int j = index; j < count - 1; ++j) {
        setDaypartStart(settingsFile, j, daypartStart(settingsFile, j + 1));
        setDaypartEnd(settingsFile, j, daypartEnd(settingsFile, j + 1));
        setDaypartDays(settingsFile, j, daypartDays(settingsFile, j + 1));
        setDaypartVolume(settingsFile, j, daypartVolume(settingsFile, j + 1));
    }
    for (std::string_view suffix : {"start", "end", "days", "volume"})
        iniDeleteKey(settingsFile, kSection, key(count - 1, suffix));
    setDaypartCount(settingsFile, count - 1);
}

Db currentVolume(std::string_view settingsFile, int32_t secondsOfDay, int dayBit,
                 int32_t& untilNext) {
    Db loudest = 0;
    Db quietest = 0;
    const int count = daypartCount(settingsFile);
    for (int i = 0; i < count; ++i) {
        if ((daypartDays(settingsFile, i) & dayBit) == 0) continue;
        const int32_t start = daypartStart(settingsFile, i);
        const int32_t end = daypartEnd(settingsFile, i);
        // A start after the end wraps over midnight: 79200 to 21600 is active at 82800 and at
        // 3600. The end is exclusive, so an entry with equal start and end is never active.
        const bool active = start <= end ? (start <= secondsOfDay && secondsOfDay < end)
                                         : (secondsOfDay >= start || secondsOfDay < end);
        if (active) {
            const Db v = daypartVolume(settingsFile, i);
            loudest = std::max(loudest, v);
            quietest = std::min(quietest, v);
        }
        // Boundaries of inactive entries count too, as one of them may begin next. Those already
        // past today are left out, not moved to tomorrow.
        for (int32_t d : {start - secondsOfDay, end - secondsOfDay})
            if (d > 0 && d < untilNext) untilNext = d;
    }
    // With +4, +6 and -3 active the cut of -3 applies; without the cut it is +6, and with nothing
    // active 0.
    const Db offset = quietest != 0 ? quietest : loudest;
    const Db master = masterVolume(settingsFile);
    return std::clamp(master + offset, -127, 127);
}

DaypartReading readDaypartVolume(std::string_view settingsFile, int32_t secondsOfDay, int dayBit) {
    DaypartReading r;
    r.untilNext = 300;
    r.volume = currentVolume(settingsFile, secondsOfDay, dayBit, r.untilNext);
    // A boundary 120 seconds off gives 120000 ms; at 300 the regular period is already on time.
    if (r.untilNext >= 1 && r.untilNext <= 299) r.rearmTimerMs = int64_t{r.untilNext} * 1000;
    return r;
}

uint16_t deviceVolumeLevel(Db value) {
    if (value <= -36) return 0;
    // Each dB above -36 adds 1424: 0 dB gives 51264, 10 dB gives 65504, and from 11 dB the cap
    // applies.
    return static_cast<uint16_t>(std::min((value + 36) * 1424, 65535));
}

} // namespace kav
