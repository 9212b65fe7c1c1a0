#pragma once
// Local calendar time of the process time zone (TZ honoured, also when it is changed while
// the process runs). Moments are 64-bit seconds since 1970 UTC.
#include <cstdint>
#include <optional>

namespace kav::platform {

struct LocalFields {
    int year = 1970;  // full year, 2026
    int month = 1;    // 1 .. 12
    int day = 1;      // 1 .. 31
    int hour = 0;     // 0 .. 23
    int minute = 0;   // 0 .. 59
    int second = 0;   // 0 .. 60
    int weekday = 0;  // 0 Sunday .. 6 Saturday (output only)
    int yearDay = 0;  // 0 .. 365 (output only)
    // Daylight saving: 1 in effect, 0 not, -1 unknown (on input: let the zone decide).
    int isDst = -1;
    int32_t utcOffsetSeconds = 0; // east of UTC (output only)
};

// Breaks a moment down in local time; nothing when it is outside what the platform handles.
std::optional<LocalFields> localFields(int64_t moment);

// The moment of local fields, normalising out-of-range fields the way mktime does
// (month 13 is January of the next year, day 0 the last day of the month before). A time
// that does not exist or exists twice at a daylight-saving change follows `isDst`, or the
// zone's choice when it is -1. Nothing when the fields cannot be converted.
std::optional<int64_t> localMoment(const LocalFields& fields);

} // namespace kav::platform
