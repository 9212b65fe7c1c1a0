// The timetable of automatic updates: when the check runs one, and the anchor it records.
#include "control/UpdateTimetable.h"
#include "core/Ini.h"
#include "core/SettingKeys.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace kav {
namespace {

// Checks when an automatic update is due and which times are stored for the next one. Two keys of
// settings.ini carry the state: prevSuccess, from which the interval counts, and prevAttempt,
// which spaces out the tries. updateDue() decides from both and may rewrite them; noteUpdateRan()
// and setUpdateTimetable() store a new prevSuccess, which for intervals of a day or more lies on
// the chosen time of day. The current time is passed in and the zone set through TZ, so the
// machine's own clock plays no part.
constexpr Moment kNow = 1'799'762'400; // 2027-01-12 14:00:00 UTC
// Also a possible offset, so no case can have an attempt exactly one second ago.
constexpr int32_t kUnset = -1;

TEST(UpdateTimetable, WhenTheCheckRunsAnUpdate) {
    test::ScopedEnv zone("TZ", "UTC0");
    struct Case {
        const char* what;
        bool autoFtp;
        int32_t interval;
        int64_t success; // relative to now
        int64_t attempt; // relative to now; kUnset leaves 0
        bool due;
        // Empty means that the key must still hold what the case wrote.
        std::optional<int64_t> successAfter; // relative to now, when rewritten
        std::optional<int64_t> attemptAfter;
    };
    // A check that says yes also stores now as the attempt. With the clock set back, a success 50
    // s ahead becomes now - 1800, as 3601 / 2 is cut to 1800. An attempt 10 s ahead is pulled back
    // to now - 3600 and that check still says no, although the last success is 7200 s old.
    // Otherwise a try needs 1800 s since the one before: 1799 is too early.
    const Case cases[] = {
        {"off", false, 3600, -100000, kUnset, false, {}, {}},
        {"one second early", true, 3600, -3599, kUnset, false, {}, {}},
        {"at the interval", true, 3600, -3600, kUnset, true, {}, 0},
        {"below 360 counts as 360, early", true, 100, -359, kUnset, false, {}, {}},
        {"below 360 counts as 360, due", true, 100, -360, kUnset, true, {}, 0},
        {"clock set back: anchor pulled to now - I/2", true, 3601, 50, kUnset, false, -1800, {}},
        {"attempt in the future pulled to now - I", true, 3600, -7200, 10, false, {}, -3600},
        {"attempts half an interval apart, early", true, 3600, -7200, -1799, false, {}, {}},
        {"attempts half an interval apart, due", true, 3600, -7200, -1800, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder("timetable");
        const std::string ini = folder.file("settings.ini");
        writeKey(ini, setting::autoFtp, c.autoFtp);
        writeKey(ini, setting::autoInterval, c.interval);
        writeKey(ini, setting::prevSuccess, int32_t(kNow + c.success));
        if (c.attempt != kUnset) writeKey(ini, setting::prevAttempt, int32_t(kNow + c.attempt));
        EXPECT_EQ(updateDue(ini, kNow), c.due);
        EXPECT_EQ(readKey(ini, setting::prevSuccess), kNow + c.successAfter.value_or(c.success));
        // A key that was not written reads as 0, which relative to now is -kNow.
        const int64_t attemptBefore = c.attempt == kUnset ? -kNow : c.attempt;
        EXPECT_EQ(readKey(ini, setting::prevAttempt),
                  kNow + c.attemptAfter.value_or(attemptBefore));
    }
}

TEST(UpdateTimetable, DayLongIntervalsFallOnTheTimeOfDay) {
    struct Case {
        const char* zone;
        const char* what;
        int64_t now;
        int32_t interval;
        int32_t timeOfDay;
        int64_t anchor;
    };
    constexpr int64_t day = 86400;
    constexpr int64_t midnight = 1'799'712'000; // 2027-01-12 00:00:00 UTC
    // The anchor is the latest time of day that is not after now, also for an interval of three
    // days, which does not move it further back. At 00:01 with 23:30 chosen that is 31 minutes
    // ago, on the day before. Below one day the time of day is ignored and the anchor is now.
    const Case cases[] = {
        {"UTC0", "after the time: today's", midnight + 14 * 3600, 86400, 3 * 3600,
         midnight + 3 * 3600},
        {"UTC0", "before it: yesterday's", midnight + 2 * 3600, 86400, 3 * 3600,
         midnight - day + 3 * 3600},
        {"UTC0", "at it: now", midnight + 3 * 3600, 259200, 3 * 3600, midnight + 3 * 3600},
        {"UTC0", "across midnight", midnight + 60, 604800, 23 * 3600 + 30 * 60, midnight - 30 * 60},
        {"UTC0", "shorter intervals: now", midnight + 2 * 3600, 21600, 3 * 3600,
         midnight + 2 * 3600},
        // 03:00 local in UTC+1 is 02:00 UTC.
        {"CET-1", "in a zone east of UTC", midnight + 2 * 3600 + 1, 86400, 3 * 3600,
         midnight + 2 * 3600},
        {"CET-1", "just before it there", midnight + 2 * 3600 - 1, 86400, 3 * 3600,
         midnight - day + 2 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ": " + c.what);
        // The sign in TZ is the reverse of the usual one: "CET-1" is one hour ahead of UTC.
        test::ScopedEnv zone("TZ", c.zone);
        EXPECT_EQ(updateAnchor(c.now, c.interval, c.timeOfDay), c.anchor);
    }
}

TEST(UpdateTimetable, ARunRecordsItsAnchorSoTheNextFallsOnTheTimeOfDay) {
    test::ScopedEnv zone("TZ", "UTC0");
    test::TempFolder folder("timetable");
    const std::string ini = folder.file("settings.ini");
    writeKey(ini, setting::autoFtp, true);
    writeKey(ini, setting::autoInterval, 86400);
    writeKey(ini, setting::autoTimeOfDay, 3 * 3600);
    // No success is stored yet, so the first update is due at once. This call also records the
    // attempt at 14:00.
    ASSERT_TRUE(updateDue(ini, kNow));
    // The run at 14:00 is stored as 03:00 of that day. Stored as it happened, it would move the
    // next update to 14:00 as well.
    noteUpdateRan(ini, kNow);
    const Moment today3 = 1'799'712'000 + 3 * 3600;
    EXPECT_EQ(readKey(ini, setting::prevSuccess), today3);
    EXPECT_FALSE(updateDue(ini, today3 + 86399));
    // The attempt of 14:00 is 13 hours old by then, more than half the interval, so it does not
    // hold this update back.
    EXPECT_TRUE(updateDue(ini, today3 + 86400));
}

// Any number of seconds maps to one of five choices, with steps at 10800, 43200, 172800 and
// 432000. An interval that the dialog does not offer, such as 7200, thus still selects an entry.
TEST(UpdateTimetable, TheDialogsChoicesAndItsOk) {
    for (auto [seconds, choice] : {std::pair{0, 0},
                                   {3600, 0},
                                   {7200, 0},
                                   {10799, 0},
                                   {10800, 1},
                                   {43199, 1},
                                   {43200, 2},
                                   {86400, 2},
                                   {172800, 3},
                                   {431999, 3},
                                   {432000, 4},
                                   {604800, 4}})
        EXPECT_EQ(updateIntervalChoice(seconds), choice) << seconds;
    // Each offered interval must lead back to its own entry, or the dialog would show another
    // choice than the one stored.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(updateIntervalChoice(kUpdateIntervalChoices[i].seconds), i);

    test::ScopedEnv zone("TZ", "UTC0");
    test::TempFolder folder("timetable");
    const std::string ini = folder.file("settings.ini");
    const Moment midnight = 1'799'712'000; // 2027-01-12 00:00:00 UTC
    // "Every Day" at 03:00:00, OK at 14:00: the next update is tomorrow at 03:00.
    setUpdateTimetable(ini, 86400, 3 * 3600, midnight + 14 * 3600);
    EXPECT_EQ(readKey(ini, setting::prevSuccess), midnight + 3 * 3600);
    EXPECT_EQ(readKey(ini, setting::autoTimeOfDay), 3 * 3600);
    // At 02:00: today at 03:00.
    setUpdateTimetable(ini, 86400, 3 * 3600, midnight + 2 * 3600);
    EXPECT_EQ(readKey(ini, setting::prevSuccess), midnight - 86400 + 3 * 3600);
    // updateDue() says no while this switch is off, whatever the times are.
    writeKey(ini, setting::autoFtp, true);
    EXPECT_FALSE(updateDue(ini, midnight + 3 * 3600 - 1));
    EXPECT_TRUE(updateDue(ini, midnight + 3 * 3600));
    // Shorter intervals count from now.
    setUpdateTimetable(ini, 21600, 3 * 3600, midnight + 2 * 3600);
    EXPECT_EQ(readKey(ini, setting::prevSuccess), midnight + 2 * 3600);
}

} // namespace
} // namespace kav
