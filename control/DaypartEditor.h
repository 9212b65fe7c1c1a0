#pragma once
// The Daypart Volume Control dialog's work on the plan in the settings file: the text of
// each row, the fields of one entry as the dialog shows them, and saving them back. Every
// change goes to the file at once; there is nothing to undo.
#include "core/Db.h"

#include <array>
#include <string>
#include <string_view>

namespace kav {

// The slider's range.
inline constexpr Db kDaypartSliderMin = -36;
inline constexpr Db kDaypartSliderMax = 12;

// "From %s to %s - Volume: %s": the times "%.2d:%.2d:%.2d", the volume "%ddB" or "Off".
std::string daypartRowText(std::string_view settingsFile, int index);

// The fields of one entry. Days in the dialog's order: Mon, Tue, Wed, Thu, Fri, Sat, Sun.
struct DaypartFields {
    std::string from = "00:00:00";
    std::string to = "24:00:00";
    Db volume = 0; // the slider
    bool mute = false;
    std::array<bool, 7> days{true, true, true, true, true, true, true};
};

DaypartFields daypartFields(std::string_view settingsFile, int index);
// Writes the entry: the times read as "%d:%d:%d" (missing parts 0, no range check), the
// volume -127 when muted, else the slider's; days from the check boxes.
void saveDaypartFields(std::string_view settingsFile, int index, const DaypartFields& fields);

// The weekday mask (bit 0 Sunday) of the dialog's day boxes, and back.
int daypartDayMask(const std::array<bool, 7>& days);
std::array<bool, 7> daypartDayBoxes(int mask);

} // namespace kav
