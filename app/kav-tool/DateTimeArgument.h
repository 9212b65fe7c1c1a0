#pragma once
// The "YYYY-MM-DD HH:MM:SS" argument of kav-tool's commands.
#include <optional>
#include <string_view>

namespace kav::tool {

struct DateTimeArgument {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // of the calendar date, 0 Sunday
};

// Exactly "YYYY-MM-DD HH:MM:SS" naming a real calendar day (no 30 February) and a time
// from 00:00:00 to 23:59:59; nothing otherwise.
std::optional<DateTimeArgument> parseDateTimeArgument(std::string_view text);

// A real calendar day: month 1..12, day 1..the month's last (29 February in leap years).
bool isCalendarDay(int year, int month, int day);

} // namespace kav::tool
