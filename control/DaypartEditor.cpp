/*
 * Turns one daypart of the settings file into what the dialog shows, and back. Reading goes
 * through the daypart getters into row text or a DaypartFields, and saving passes the same four
 * values to the matching setters. The functions keep no state between calls, so the file is the
 * only copy of an entry.
 */
#include "control/DaypartEditor.h"

#include "core/Ini.h"
#include "schedule/Dayparts.h"

#include <algorithm>

namespace kav {
namespace {

std::string volumeText(Db v) {
    return v <= kDbSilence ? std::string("Off") : std::to_string(v) + "dB";
}

// Box i (Mon = 0 .. Sun = 6) stands for weekday bit (i + 1) % 7.
constexpr int dayBit(size_t box) {
    // Box 0 (Mon) gives 2, box 5 (Sat) gives 64 and box 6 (Sun) wraps round to 1.
    return 1 << int((box + 1) % 7);
}

} // namespace

std::string daypartRowText(std::string_view settingsFile, int index) {
    return "From " + formatIniTime(daypartStart(settingsFile, index)) + " to " +
           formatIniTime(daypartEnd(settingsFile, index)) +
           " - Volume: " + volumeText(daypartVolume(settingsFile, index));
}

// Monday to Friday checked gives 2+4+8+16+32 = 62.
int daypartDayMask(const std::array<bool, 7>& days) {
    int mask = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        if (days[i]) mask |= dayBit(i);
    }
    return mask;
}

std::array<bool, 7> daypartDayBoxes(int mask) {
    std::array<bool, 7> days{};
    for (size_t i = 0; i < days.size(); ++i) days[i] = (mask & dayBit(i)) != 0;
    return days;
}

DaypartFields daypartFields(std::string_view settingsFile, int index) {
    DaypartFields f;
    f.from = formatIniTime(daypartStart(settingsFile, index));
    f.to = formatIniTime(daypartEnd(settingsFile, index));
    const Db v = daypartVolume(settingsFile, index);
    f.mute = v <= kDbSilence;
    // The slider can't show values outside its range, so a stored -50 appears as -36 and is saved
    // as -36 unless moved.
    f.volume = std::clamp(v, kDaypartSliderMin, kDaypartSliderMax);
    f.days = daypartDayBoxes(daypartDays(settingsFile, index));
    return f;
}

void saveDaypartFields(std::string_view settingsFile, int index, const DaypartFields& f) {
    setDaypartStart(settingsFile, index, parseIniTime(f.from));
    setDaypartEnd(settingsFile, index, parseIniTime(f.to));
    // Mute wins over the slider, whose position is then not stored.
    setDaypartVolume(settingsFile, index, f.mute ? kDbSilence : f.volume);
    setDaypartDays(settingsFile, index, daypartDayMask(f.days));
}

} // namespace kav
