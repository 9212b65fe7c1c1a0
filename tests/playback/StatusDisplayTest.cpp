/*
 * Checks how the status display derives the shown times from an item's length and position, cuts
 * titles, and counts changes in a revision. Each test sets an item with setStatus first, because
 * the remaining time is its length minus the position given later to setPosition. Results are then
 * read from a snapshot or from the revision number.
 */
#include "playback/StatusDisplay.h"

#include <gtest/gtest.h>
#include <string>

namespace kav {
namespace {

TEST(StatusDisplay, PositionGivesRemainingAndRoundedSeconds) {
    StatusDisplay status;
    status.setStatus(StatusDisplay::kMusic, "Track", 60'000);
    EXPECT_EQ(status.remainingMs(), 60'000);

    // The expected seconds fit adding 500 ms and then dividing with truncation toward zero.
    // Position -7000 gives -6500 / 1000 = -6, and -10000 left gives -9500 / 1000 = -9.
    struct Case {
        int32_t positionMs;
        int32_t remainingMs;
        int32_t elapsedSeconds;
        int32_t remainingSeconds;
    };
    const Case cases[] = {
        {400, 59'600, 0, 60},    // 59.6 s left shows as one minute
        {1'499, 58'501, 1, 59},
        {-7'000, 67'000, -6, 67}, // the count-in before the item is heard
        {61'000, -1'000, 61, 0},
        {70'000, -10'000, 70, -9}, // past the end: unknown
    };
    for (const Case& c : cases) {
        status.setPosition(c.positionMs);
        const StatusDisplay::Snapshot s = status.snapshot();
        EXPECT_EQ(s.remainingMs, c.remainingMs) << c.positionMs;
        EXPECT_EQ(s.elapsedSeconds, c.elapsedSeconds) << c.positionMs;
        EXPECT_EQ(s.remainingSeconds, c.remainingSeconds) << c.positionMs;
        EXPECT_EQ(status.remainingMs(), c.remainingMs);
    }
}

TEST(StatusDisplay, SetStatusCutsTheTitleAndResetShowsNothing) {
    StatusDisplay status;
    status.setStatus(StatusDisplay::kAnnouncement, std::string(300, 'a'), 5'000);
    EXPECT_EQ(status.snapshot().title.size(), 259u);
    EXPECT_EQ(status.snapshot().state, StatusDisplay::kAnnouncement);

    const uint32_t before = status.revision();
    status.reset();
    const StatusDisplay::Snapshot s = status.snapshot();
    EXPECT_EQ(s.state, StatusDisplay::kNoIcon);
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.lengthMs, 0);
    EXPECT_EQ(s.remainingMs, 0);
    EXPECT_NE(status.revision(), before);
}

TEST(StatusDisplay, RevisionMovesOnlyWhenTheShownTimesChange) {
    StatusDisplay status;
    status.setStatus(StatusDisplay::kMusic, "Track", 10'000);
    // The first call brings the display to 100 ms, so the repeat below changes nothing and must
    // leave the revision alone.
    status.setPosition(100);
    const uint32_t after = status.revision();
    status.setPosition(100);
    EXPECT_EQ(status.revision(), after);
    status.setPosition(200);
    EXPECT_NE(status.revision(), after);
}

} // namespace
} // namespace kav
