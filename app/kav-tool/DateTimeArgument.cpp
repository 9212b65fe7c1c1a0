/*
 * Turns fixed-width date and time text into checked numbers: each character is matched against a
 * pattern, the date must then pass the calendar check, and the weekday is worked out last from
 * that valid date.
 */
#include "DateTimeArgument.h"

#include <chrono>

namespace kav::tool {

bool isCalendarDay(int year, int month, int day) {
    // std::chrono's month and day hold reliably just 0 to 255, so larger or negative numbers are
    // refused before the conversion; ok() then settles the length of the month.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                       std::chrono::day(unsigned(day))}
        .ok();
}

std::optional<DateTimeArgument> parseDateTimeArgument(std::string_view text) {
    constexpr std::string_view pattern = "0000-00-00 00:00:00";
    if (text.size() != pattern.size()) return std::nullopt;
    int fields[6] = {};
    int field = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '0' in the pattern stands for any digit; every other character must match exactly and
        // moves on to the next field.
        if (pattern[i] != '0') {
            if (text[i] != pattern[i]) return std::nullopt;
            ++field;
        } else if (text[i] >= '0' && text[i] <= '9') {
            // "2024" builds up as 2, 20, 202, 2024.
            fields[field] = fields[field] * 10 + (text[i] - '0');
        } else {
            return std::nullopt;
        }
    }
    DateTimeArgument a{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], 0};
    // Fields come from digits alone and cannot be negative, so the time needs upper limits only.
    if (!isCalendarDay(a.year, a.month, a.day) || a.hour > 23 || a.minute > 59 || a.second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(a.year),
                                           std::chrono::month(unsigned(a.month)),
                                           std::chrono::day(unsigned(a.day))};
    a.weekday = int(std::chrono::weekday{std::chrono::sys_days(date)}.c_encoding());
    return a;
}

} // namespace kav::tool
