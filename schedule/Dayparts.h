#pragma once
// The volume-by-time-of-day plan: entries in section "daypart" of the settings file, each a
// range of the day, a weekday mask and a volume offset. Nothing is held in memory; every
// call reads or writes the file.
#include "core/Ini.h"

#include <cstdint>
#include <string_view>

namespace kav {

// Number of entries (indexes 0 .. count-1).
int daypartCount(std::string_view settingsFile);

// Seconds since midnight; a range with start > end runs over midnight.
int32_t daypartStart(std::string_view settingsFile, int index);
bool setDaypartStart(std::string_view settingsFile, int index, int32_t seconds);
int32_t daypartEnd(std::string_view settingsFile, int index);
bool setDaypartEnd(std::string_view settingsFile, int index, int32_t seconds);
// Weekday mask, bit 0 Sunday .. bit 6 Saturday; only the low 7 bits of the stored value.
int daypartDays(std::string_view settingsFile, int index);
bool setDaypartDays(std::string_view settingsFile, int index, int mask);
// Offset in dB; kDbSilence mutes.
Db daypartVolume(std::string_view settingsFile, int index);
bool setDaypartVolume(std::string_view settingsFile, int index, Db value);

// Appends an entry with the defaults (the whole day, every day, 0 dB); returns its index.
int addDaypart(std::string_view settingsFile);
// Removes entry `index` and moves the later ones down; nothing for an index out of range.
void deleteDaypart(std::string_view settingsFile, int index);

// The master volume plus the offset of the entries active at `secondsOfDay` on the day of
// `dayBit` (1 << local weekday, Sunday 0): any active cut wins over every boost (the
// deepest cut), else the largest boost. Lowers `untilNext` to the seconds until the next
// start or end of an entry that applies today, when that is nearer.
Db currentVolume(std::string_view settingsFile, int32_t secondsOfDay, int dayBit,
                 int32_t& untilNext);

// What applying the plan at one moment yields: the volume, the seconds until the next
// boundary (at most 300), and the delay to re-arm the 300-second volume timer with so that
// the next change is on time (0: keep the regular period).
struct DaypartReading {
    Db volume = 0;
    int32_t untilNext = 300;
    int64_t rearmTimerMs = 0;
};
DaypartReading readDaypartVolume(std::string_view settingsFile, int32_t secondsOfDay, int dayBit);

// A dB value on the 0..65535 scale of an output device: silent at -36 dB and below.
uint16_t deviceVolumeLevel(Db value);

} // namespace kav
