/*
 * Converts item dates and millisecond times between text and numbers, directly and through the INI
 * accessors. A Moment is seconds since 1970 in UTC, but its text is local time, so the date tests
 * fix the zone first. Small values have a second meaning: 0 is "not set", and 2 up to 32313599 are
 * dates that recur every year without a year of their own. Parsing gives an empty result for empty
 * text, and the accessors then use the caller's default.
 */
#include "core/Ini.h"
#include "core/ItemDate.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace kav {
namespace {

using test::kBerlinZone;
using test::ScopedZone;

struct DateCase {
    const char* text;
    std::optional<Moment> expected;
};

TEST(ItemDate, ReadsTextsInLocalTime) {
    // The expected seconds hold only in this zone, so it has to be set before the first
    // conversion.
    ScopedZone zone(kBerlinZone);
    const DateCase cases[] = {
        {"25/12/06", 1167001200},          // winter: 25 Dec 2006 00:00 is 23:00 UTC
        {"01/03/69-12:00:00", 3129361200}, // two-digit years below 70 are 20yy, past 2038
        {"01/03/1999", 920242800},         // four digits as written
        {"01/07/20-12:00:00", 1593597600}, // summer time: 10:00 UTC
        {"01.07.20-12.00.00", 1593597600}, // "." separates like "/" and ":"
        {"01/07/20 12:00:00", 1341093600}, // a blank is skipped: year 2012, 00:00 (summer)
        {"5/13/07", 1199487600},           // month 13 runs into January 2008
        {"31/01/YY-00:00:00", 2592002},    // yearly
        {"25/12/yy-15:30:10", 31591812},
        {"abc", 0},                        // no digit and no separator: not set
        {"", std::nullopt},
    };
    for (const DateCase& c : cases) EXPECT_EQ(parseItemDate(c.text), c.expected) << c.text;
}

TEST(ItemDate, WritesTheRecordForms) {
    ScopedZone zone(kBerlinZone);
    EXPECT_EQ(formatItemDate(0), "");
    EXPECT_EQ(formatItemDate(2592002), "31/01/YY-00:00:00");
    EXPECT_EQ(formatItemDate(31591812), "25/12/YY-15:30:10");
    EXPECT_EQ(formatItemDate(1167001200), "25/12/06-00:00:00");
    EXPECT_EQ(formatItemDate(1593597600), "01/07/20-12:00:00");
    EXPECT_EQ(formatItemDate(3129361200), "01/03/69-12:00:00");
    // Writing and reading back must give the same Moment, for yearly dates as well as for those
    // with a year.
    for (Moment m : {Moment(2592002), Moment(31591812), Moment(1167001200), Moment(3129361200)})
        EXPECT_EQ(parseItemDate(formatItemDate(m)), m);
}

// A yearly value counts every month as 31 days, then adds the seconds of the day and 2. For 25
// December 15:30:10 that is (11 * 31 + 24) * 86400 + 55810 + 2 = 31591812. The added 2 keeps 1
// January 00:00:00 apart from 0, "not set".
TEST(ItemDate, ToYearlyKeepsLocalDayAndTime) {
    ScopedZone zone(kBerlinZone);
    EXPECT_EQ(toYearly(0), 0);
    // A value that is yearly already passes through unchanged, so converting twice does no harm.
    EXPECT_EQ(toYearly(31591812), 31591812);
    // 25 Dec 2006 15:30:10 local.
    EXPECT_EQ(toYearly(1167001200 + 15 * 3600 + 30 * 60 + 10), 31591812);
    // 1 July 2020 12:00 in summer time.
    EXPECT_EQ(toYearly(1593597600), ((6 * 31) * 86400) + 12 * 3600 + 2);
    EXPECT_TRUE(isYearlyDate(2));
    EXPECT_TRUE(isYearlyDate(32313599));
    EXPECT_FALSE(isYearlyDate(1));
    // The upper bound is exclusive. From here on a value is an ordinary point in time.
    EXPECT_FALSE(isYearlyDate(32313600));
}

TEST(ItemDate, MillisecondTimes) {
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    } cases[] = {
        {"0:00:02.500", 2500}, {"-0:00:02.500", -2500}, {"1:02:03.004", 3723004},
        {"1:30", 90000},       {"2.5", 2500},           {"2.12345", 2123},
        {"x1y", 1000},         {"0:00:02-.5", -2500},   {"", std::nullopt},
        {"99999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999999999999:99", std::numeric_limits<int32_t>::min()},
    };
    // Fields count from the right, so "1:30" is 90 seconds. Other characters are skipped, a minus
    // anywhere makes the result negative, and digits after the third decimal are dropped. Values
    // that are too large stop at the 32-bit limits.
    for (const Case& c : cases) EXPECT_EQ(parseItemMs(c.text), c.expected) << c.text;

    EXPECT_EQ(formatItemMs(2500), "0:00:02.500");
    EXPECT_EQ(formatItemMs(-2500), "-0:00:02.500");
    EXPECT_EQ(formatItemMs(3723004), "1:02:03.004");
    // The magnitude 2147483648 does not fit into an int32_t, so negating the value in that type
    // would overflow.
    EXPECT_EQ(formatItemMs(std::numeric_limits<int32_t>::min()), "-596:31:23.648");
    for (int32_t v : {0, 1, -1, 59999, 3600000, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(parseItemMs(formatItemMs(v)), v);
}

TEST(ItemDate, IniAccessorsUseTheCallersDefault) {
    ScopedZone zone(kBerlinZone);
    test::TempFolder dir("itemdate");
    std::string file = dir.file("a.raf");
    test::writeText(file, "[s]\r\nempty=\r\nbad=32/13/99999999999999999-1:1:1\r\nms=\r\n");
    EXPECT_EQ(iniGetDate(file, "s", "missing", 77), 77);
    EXPECT_EQ(iniGetDate(file, "s", "empty", 77), 77);
    // The text is not empty, yet a failed conversion also falls back to the default.
    EXPECT_EQ(iniGetDate(file, "s", "bad", 77), 77); // a year the conversion rejects
    EXPECT_EQ(iniGetMs(file, "s", "ms", 5), 5);
    EXPECT_EQ(iniGetMs(file, "s", "missing", 5), 5);

    ASSERT_TRUE(iniSetDate(file, "s", "d", 3129361200));
    EXPECT_EQ(iniGetRaw(file, "s", "d"), "01/03/69-12:00:00");
    EXPECT_EQ(iniGetDate(file, "s", "d", 0), 3129361200);
    ASSERT_TRUE(iniSetDate(file, "s", "d", 0));
    EXPECT_EQ(iniGetRaw(file, "s", "d"), "");
    // Storing 0 leaves an empty value, so reading gives the caller's 9 and not 0.
    EXPECT_EQ(iniGetDate(file, "s", "d", 9), 9);

    ASSERT_TRUE(iniSetMs(file, "s", "ms", -2500));
    EXPECT_EQ(iniGetRaw(file, "s", "ms"), "-0:00:02.500");
    EXPECT_EQ(iniGetMs(file, "s", "ms", 0), -2500);
}

TEST(ItemDate, LocalDayTimeFollowsDaylightSaving) {
    ScopedZone zone(kBerlinZone);
    // 1 July 2020 (a Wednesday) 12:00 local is 10:00 UTC; 25 Dec 2006 (a Monday) 00:00 local.
    LocalDayTime summer = localDayTime(1593597600);
    EXPECT_EQ(summer.secondsOfDay, 12 * 3600);
    EXPECT_EQ(summer.weekday, 3);
    // In UTC this moment is still Sunday 23:00, so both the time and the weekday must come from
    // local time.
    LocalDayTime winter = localDayTime(1167001200);
    EXPECT_EQ(winter.secondsOfDay, 0);
    EXPECT_EQ(winter.weekday, 1);
}

} // namespace
} // namespace kav
