/*
 * Turns the dates and millisecond times of item records into text and back, and reads and writes
 * them through the INI functions. The parsers walk the text character by character and skip what
 * they don't know. Yearly dates are built by plain arithmetic on 31-day months, while full dates
 * go through the platform's local-time conversion, which can reject them. The INI accessors add
 * only the caller's default on top of the parsers.
 */
#include "core/ItemDate.h"

#include "core/Ini.h"
#include "platform/LocalTime.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kav {
namespace {

constexpr int64_t kDay = 86400;
// Keeps field arithmetic far from overflow; no real date needs more digits.
constexpr int64_t kFieldLimit = 1'000'000'000;

struct CalendarFields {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool fitsInt(int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Local calendar fields to a moment, normalised like mktime (day 32 is the next month's
// first); nothing when the platform rejects them.
std::optional<Moment> momentFromLocal(const CalendarFields& f) {
    // Checked before narrowing: a ten-digit field such as 4294967297 could otherwise wrap to a
    // plausible 1.
    if (!fitsInt(f.year) || !fitsInt(f.month) || !fitsInt(f.day) || !fitsInt(f.hour) ||
        !fitsInt(f.minute) || !fitsInt(f.second))
        return std::nullopt;
    platform::LocalFields local;
    local.year = int(f.year);
    local.month = int(f.month);
    local.day = int(f.day);
    local.hour = int(f.hour);
    local.minute = int(f.minute);
    local.second = int(f.second);
    return platform::localMoment(local);
}

// Fields of a moment the platform cannot break down read as 1 January 1970, 00:00.
platform::LocalFields localOf(Moment moment) {
    return platform::localFields(moment).value_or(platform::LocalFields{});
}

int32_t clampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

} // namespace

Moment toYearly(Moment date) {
    if (date == kDateNotSet || isYearlyDate(date)) return date;
    platform::LocalFields t = localOf(date);
    // Every month gets 31 slots, so 1 February 00:00 becomes 31 * 86400 + 2 = 2678402 whatever the
    // year, and values sort in calendar order.
    return ((Moment(t.month) - 1) * 31 + (t.day - 1)) * kDay + t.hour * 3600 + t.minute * 60 +
           t.second + kYearlyFirst;
}

std::optional<Moment> parseItemDate(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // day, month, year, hour, minute, second; day reads as 1 until a digit starts it.
    int64_t field[6] = {1, 0, 0, 0, 0, 0};
    bool begun[6] = {};
    size_t current = 0;
    bool yearly = false;
    bool sawSomething = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            sawSomething = true;
            if (current >= 6) continue;
            if (!begun[current]) {
                field[current] = 0;
                begun[current] = true;
            }
            // Further digits are dropped once the field reaches the limit, so it stays below
            // 10,000,000,000.
            if (field[current] < kFieldLimit) field[current] = field[current] * 10 + (c - '0');
        } else if (c == '/' || c == '\\' || c == '.' || c == ':') {
            sawSomething = true;
            if (current < 6) ++current;
        } else if (c == '-') {
            sawSomething = true;
            // Jumps straight to the hour, so a date with missing parts still gets its time into
            // the right fields.
            current = 3;
        } else if ((c == 'y' || c == 'Y') && current == 2 && !begun[2]) {
            yearly = true;
        }
    }
    if (!sawSomething) return kDateNotSet;
    CalendarFields f{field[2], field[1], field[0], field[3], field[4], field[5]};
    // The constant takes off the 32 days that the one-based month and day add (32 * 86400 =
    // 2764800) and puts back the offset of 2: "01/02/YY" gives 63 * 86400 - 2764798 = 2678402, the
    // same as toYearly.
    if (yearly)
        return (((f.month * 31 + f.day) * 24 + f.hour) * 60 + f.minute) * 60 + f.second -
               2764798;
    // Two-digit years cover 1970 to 2069: 69 becomes 2069, 70 becomes 1970. From 100 on the year
    // is taken as written.
    if (f.year < 70)
        f.year += 2000;
    else if (f.year < 100)
        f.year += 1900;
    return momentFromLocal(f);
}

std::string formatItemDate(Moment date) {
    if (date == kDateNotSet) return {};
    char buf[64];
    if (isYearlyDate(date)) {
        // Undoes the toYearly sum: 2678402 less 2 is day slot 31, and 31 % 31 + 1 and 31 / 31 + 1
        // give "01/02/YY-00:00:00".
        Moment x = date - kYearlyFirst;
        Moment secs = x % kDay;
        Moment days = x / kDay;
        std::snprintf(buf, sizeof buf, "%.2d/%.2d/YY-%.2d:%.2d:%.2d", int(days % 31 + 1),
                      int(days / 31 + 1), int(secs / 3600), int(secs / 60 % 60), int(secs % 60));
        return buf;
    }
    platform::LocalFields t = localOf(date);
    std::snprintf(buf, sizeof buf, "%.2d/%.2d/%.2d-%.2d:%.2d:%.2d", t.day, t.month,
                  (t.year % 100 + 100) % 100, t.hour, t.minute, t.second);
    return buf;
}

Moment iniGetDate(std::string_view file, std::string_view section, std::string_view key,
                  Moment defaultValue) {
    auto raw = iniGetRaw(file, section, key);
    if (!raw) return defaultValue;
    // A text without digits or separators parses as 0 and so is returned as "not set", not
    // replaced by the default.
    return parseItemDate(*raw).value_or(defaultValue);
}

bool iniSetDate(std::string_view file, std::string_view section, std::string_view key,
                Moment date) {
    // kDateNotSet is written as an empty text, which iniGetDate later reads as its caller's
    // default.
    return iniSetString(file, section, key, formatItemDate(date));
}

std::optional<int32_t> parseItemMs(std::string_view text) {
    if (text.empty()) return std::nullopt;
    constexpr int64_t kLimit = int64_t(1) << 40; // saturate long before int64 overflows
    int64_t seconds = 0; // the fields before the last ":"
    int64_t field = 0;   // the digits since then
    int64_t millis = 0;
    int fractionDigits = -1; // -1 until the "."
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            int d = c - '0';
            if (fractionDigits < 0) {
                field = std::min(field * 10 + d, kLimit);
            } else if (fractionDigits < 3) {
                static constexpr int kPlace[3] = {100, 10, 1};
                // The first digit is worth 100 ms, so ".5" is 500; digits after the third are
                // ignored.
                millis += d * kPlace[fractionDigits++];
            }
        } else if (c == ':') {
            // "1:02:03.5" gives 60 here, then (60 + 2) * 60 = 3720; the last field makes it 3723
            // seconds and the fraction adds 500 ms.
            seconds = std::min((seconds + field) * 60, kLimit);
            field = 0;
        } else if (c == '.') {
            if (fractionDigits < 0) fractionDigits = 0;
        } else if (c == '-') {
            negative = true;
        }
    }
    seconds = std::min(seconds + field, kLimit);
    int64_t ms = seconds * 1000 + millis;
    return clampToInt32(negative ? -ms : ms);
}

std::string formatItemMs(int32_t ms) {
    // Widened first because the lowest int32_t has no positive counterpart to negate to.
    int64_t v = ms;
    bool negative = v < 0;
    if (negative) v = -v;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%lld:%.2lld:%.2lld.%.3lld", negative ? "-" : "",
                  static_cast<long long>(v / 3600000), static_cast<long long>(v / 60000 % 60),
                  static_cast<long long>(v / 1000 % 60), static_cast<long long>(v % 1000));
    return buf;
}

int32_t iniGetMs(std::string_view file, std::string_view section, std::string_view key,
                 int32_t defaultMs) {
    auto raw = iniGetRaw(file, section, key);
    if (!raw) return defaultMs;
    return parseItemMs(*raw).value_or(defaultMs);
}

bool iniSetMs(std::string_view file, std::string_view section, std::string_view key,
              int32_t ms) {
    return iniSetString(file, section, key, formatItemMs(ms));
}

LocalDayTime localDayTime(Moment moment) {
    platform::LocalFields t = localOf(moment);
    return {t.hour * 3600 + t.minute * 60 + t.second, t.weekday};
}

} // namespace kav
