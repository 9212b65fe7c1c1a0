// kav-tool daypart FILE "YYYY-MM-DD HH:MM:SS": the daypart volume in force at a local date
// and time, and the seconds until the plan next changes (at most 300).
#include "ToolCommand.h"

#include "schedule/Dayparts.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

// The two things the plan is asked by, both free of any date or time zone.
struct DayAndTime {
    int32_t secondsOfDay;
    int weekday; // 0 Sunday
};

// The weekday comes from the calendar date itself, so no time zone is involved.
std::optional<DayAndTime> parseDayAndTime(std::string_view text) {
    // A 0 stands for any digit, everything else for itself. The length check comes first, so one
    // index serves both texts.
    constexpr std::string_view pattern = "0000-00-00 00:00:00";
    if (text.size() != pattern.size()) return std::nullopt;
    int fields[6] = {};
    int field = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] != '0') {
            if (text[i] != pattern[i]) return std::nullopt;
            // Each of the five separators moves on to the next number, so the index ends at 5:
            // "2024-03-05 06:30:00" gives 2024, 3, 5, 6, 30, 0.
            ++field;
        } else if (text[i] >= '0' && text[i] <= '9') {
            fields[field] = fields[field] * 10 + (text[i] - '0');
        } else {
            return std::nullopt;
        }
    }
    const auto [year, month, day, hour, minute, second] = fields;
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    // ok() knows the month lengths and leap years, so February 30 is refused here. No lower limits
    // are needed for the time, since digits alone cannot make a negative number.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const std::chrono::weekday weekday{std::chrono::sys_days(date)};
    // 06:30:00 becomes 23400. c_encoding counts from Sunday as 0.
    return DayAndTime{hour * 3600 + minute * 60 + second, int(weekday.c_encoding())};
}

int runDaypart(Args args) {
    if (args.size() != 2) return badArgument("daypart needs FILE and \"YYYY-MM-DD HH:MM:SS\"");
    std::error_code ec;
    // The error_code form returns false instead of throwing, so an unreadable path gets the same
    // message as a missing file.
    if (!std::filesystem::is_regular_file(std::filesystem::path(args[0]), ec))
        return badArgument("no settings file at " + std::string(args[0]));
    const std::optional<DayAndTime> when = parseDayAndTime(args[1]);
    if (!when)
        return badArgument("bad time '" + std::string(args[1]) +
                           "' (expected \"YYYY-MM-DD HH:MM:SS\")");
    // The weekday goes in as a one-bit mask with Sunday as bit 0: a Tuesday is 2 and gives 1 << 2
    // = 4.
    const DaypartReading r = readDaypartVolume(args[0], when->secondsOfDay, 1 << when->weekday);
    std::printf("%d\t%d\n", r.volume, int(r.untilNext));
    return 0;
}

const ToolCommandRegistrar registrar{{
    "daypart",
    "daypart FILE \"YYYY-MM-DD HH:MM:SS\"   volume in force (dB) and seconds to the next change",
    runDaypart,
}};

} // namespace
} // namespace kav::tool
