#include "platform/LocalTime.h"

#include <climits>
#include <ctime>

namespace kav::platform {
namespace {

LocalFields fromTm(const std::tm& tm) {
    LocalFields f;
    f.year = tm.tm_year + 1900;
    f.month = tm.tm_mon + 1;
    f.day = tm.tm_mday;
    f.hour = tm.tm_hour;
    f.minute = tm.tm_min;
    f.second = tm.tm_sec;
    f.weekday = tm.tm_wday;
    f.yearDay = tm.tm_yday;
    f.isDst = tm.tm_isdst > 0 ? 1 : tm.tm_isdst == 0 ? 0 : -1;
    f.utcOffsetSeconds = int32_t(tm.tm_gmtoff);
    return f;
}

} // namespace

std::optional<LocalFields> localFields(int64_t moment) {
    // localtime_r need not look at TZ again; tzset makes a changed TZ count.
    ::tzset();
    std::time_t t = std::time_t(moment);
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) return std::nullopt;
    return fromTm(tm);
}

std::optional<int64_t> localMoment(const LocalFields& f) {
    if (f.year - 1900 < INT_MIN / 2 || f.year > INT_MAX / 2) return std::nullopt;
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = f.isDst;
    // mktime returns -1 both for an error and for 23:59:59 on 31 December 1969 UTC; an
    // untouched weekday tells them apart.
    tm.tm_wday = -1;
    std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1) && tm.tm_wday == -1) return std::nullopt;
    return int64_t(t);
}

} // namespace kav::platform
