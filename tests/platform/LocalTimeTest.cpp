#include "platform/LocalTime.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kav::platform {
namespace {

// Sets TZ for one test and puts the old value back.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv("TZ", zone, 1);
    }
    ~ZoneGuard() {
        if (had_) ::setenv("TZ", old_.c_str(), 1);
        else ::unsetenv("TZ");
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST(LocalTime, BreaksDownAndBuildsInTheZoneOfTz) {
    ZoneGuard zone("UTC0");
    auto f = localFields(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->year, 1970);
    EXPECT_EQ(f->weekday, 4); // a Thursday
    EXPECT_EQ(localMoment(LocalFields{.year = 1969, .month = 12, .day = 31, .hour = 23,
                                      .minute = 59, .second = 59}),
              -1); // not mistaken for the error value
    // Past 2038: 2069-03-01 12:00:00 UTC.
    auto later = localMoment(LocalFields{.year = 2069, .month = 3, .day = 1, .hour = 12});
    ASSERT_TRUE(later);
    EXPECT_EQ(*later, 3129364800);
    EXPECT_EQ(localFields(*later)->month, 3);
}

TEST(LocalTime, FollowsDaylightSavingAndTzChanges) {
    {
        // POSIX zone strings: no time zone database needed.
        ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
        // 2026-03-29 01:30 UTC is 03:30 summer time in Berlin.
        auto summer = localFields(1774747800);
        ASSERT_TRUE(summer);
        EXPECT_EQ(summer->hour, 3);
        EXPECT_EQ(summer->isDst, 1);
        EXPECT_EQ(summer->utcOffsetSeconds, 7200);
        auto winter = localFields(1774747800 - 3600);
        EXPECT_EQ(winter->hour, 1);
        EXPECT_EQ(winter->isDst, 0);
        // Normalising: 32 January is 1 February.
        auto feb = localMoment(LocalFields{.year = 2026, .month = 1, .day = 32, .hour = 12});
        ASSERT_TRUE(feb);
        EXPECT_EQ(localFields(*feb)->month, 2);
        EXPECT_EQ(localFields(*feb)->day, 1);
    }
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(localFields(1774747800)->hour, 21); // 28 March, 21:30 EDT
    EXPECT_EQ(localFields(1774747800)->day, 28);
}

} // namespace
} // namespace kav::platform
