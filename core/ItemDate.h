#pragma once
// Date and millisecond-time values of item records: their text forms and their INI
// accessors. Dates are Moments: 0 is "not set", 2 .. 32313599 a yearly date (a day and a
// time that recur every year), anything else seconds since 1970 UTC. Full dates are read
// and written in the local time of the process zone (TZ honoured).
#include "core/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

inline constexpr Moment kDateNotSet = 0;
// Yearly value = ((month - 1) * 31 + (day - 1)) * 86400 + seconds of the day + 2.
inline constexpr Moment kYearlyFirst = 2;
inline constexpr Moment kYearlyEnd = 32313600; // 374 days; first value that is not yearly

constexpr bool isYearlyDate(Moment value) { return value > 1 && value < kYearlyEnd; }

// The yearly value of the same local month, day and time of day; 0 and yearly values are
// returned unchanged.
Moment toYearly(Moment date);

// Parses a date text the way records have always been read (day/month/year-h:m:s, with
// "YY" for a yearly date). Nothing for an empty text or when the local-time conversion
// rejects the fields; 0 for a text without any digit or separator.
std::optional<Moment> parseItemDate(std::string_view text);
// "" for 0, "dd/mm/YY-hh:mm:ss" for a yearly date, "dd/mm/yy-hh:mm:ss" in local time else.
std::string formatItemDate(Moment date);

// Missing key, empty text or a rejected conversion give defaultValue.
Moment iniGetDate(std::string_view file, std::string_view section, std::string_view key,
                  Moment defaultValue);
bool iniSetDate(std::string_view file, std::string_view section, std::string_view key,
                Moment date);

// Millisecond times ("h:mm:ss.mmm", "-" in front when negative). Parsing never fails:
// digits accumulate, ":" multiplies by 60, the three digits after "." are milliseconds,
// a "-" anywhere makes it negative, anything else is skipped. Nothing for an empty text.
std::optional<int32_t> parseItemMs(std::string_view text);
std::string formatItemMs(int32_t ms);

int32_t iniGetMs(std::string_view file, std::string_view section, std::string_view key,
                 int32_t defaultMs);
bool iniSetMs(std::string_view file, std::string_view section, std::string_view key,
              int32_t ms);

// Local calendar fields of a moment, as the record code needs them.
struct LocalDayTime {
    int32_t secondsOfDay = 0; // 0 .. 86399
    int weekday = 0;          // 0 Sunday .. 6 Saturday
};
LocalDayTime localDayTime(Moment moment);

} // namespace kav
