#pragma once
// What the library windows' edit dialogs show and write: each dialog starts from the first
// selected record and writes its keys, and only those, to every selected record.
#include "core/Clock.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// Rotation Rate: "%d%%"; OK writes the leading number of the text (no range check).
std::string rotationRateField(std::string_view record);
void applyRotationRate(std::span<const std::string> records, std::string_view text);

// Cue In and Cue Out Times, in tenths ("h:mm:ss.t"); read back as millisecond times.
struct CueFields {
    std::string cueIn, cueOut;
};
CueFields cueFields(std::string_view record);
void applyCueFields(std::span<const std::string> records, const CueFields& fields);

// Date-Time Validity: the dates as "YYYY-MM-DD" and "HH:MM:SS" (empty: not set; a yearly
// date shows "YYYY" for its year), the day window and the weekday mask.
struct ValidityFields {
    std::string commenceDate, commenceTime, expireDate, expireTime;
    std::string from = "00:00:00", to = "24:00:00";
    int days = 127;
};
ValidityFields validityFields(std::string_view record);
// Restore Defaults.
ValidityFields defaultValidityFields();
// A date from its two fields: nothing set for an empty date, `shown` (the first record's
// value) when the fields are as they were shown or the conversion rejects them.
Moment readValidityDate(std::string_view date, std::string_view time, Moment shown);
// Writes commence, expire, timestart, timeend and daysofweek; `first` is the record the
// dialog started from (its dates are kept where the fields were left alone or rejected).
void applyValidity(std::span<const std::string> records, std::string_view first,
                   const ValidityFields& fields);

// Zones: the mask of the first record; "Select Only Enabled Zones" ticks 1..count.
int zonesField(std::string_view record);
int enabledZonesMask(std::string_view settingsFile);
void applyZones(std::span<const std::string> records, int mask);

// Play Modes.
struct PlayModes {
    bool sequence = true, exactTime = false, manualPlay = true, confirmPlay = false;
};
PlayModes playModesField(std::string_view record);
void applyPlayModes(std::span<const std::string> records, const PlayModes& modes);

// Music Log Data: the log text as the column shows it (the name when there is none).
std::string musicLogField(std::string_view record);
void applyMusicLog(std::span<const std::string> records, std::string_view text);

// Autoplay times: the list shows them sorted ("%.2d:%.2d:%.2d"); a text is read as hours,
// minutes and seconds separated by ":" (missing parts 0; no digits: 00:00:00).
std::vector<std::string> autoplayTimeTexts(std::string_view record);
int32_t readTimeField(std::string_view text);
// Appends; returns the time's text.
std::string addAutoplayTimeText(std::string_view record, std::string_view text);
// Replaces the record's entry holding `oldText`'s time; returns the new text, "" when no
// entry holds it.
std::string changeAutoplayTimeText(std::string_view record, std::string_view oldText,
                                   std::string_view newText);
// Removes the entry of each time.
void removeAutoplayTimeTexts(std::string_view record, std::span<const std::string> texts);

} // namespace kav
