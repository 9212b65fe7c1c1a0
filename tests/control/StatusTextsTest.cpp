// The elapsed and remaining times of the status display.
#include "control/StatusTexts.h"
#include "playback/StatusDisplay.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Checks the clock texts made from whole seconds: 754 is 12 × 60 + 34, a negative elapsed time
// gets a sign and unpadded minutes, and a negative remaining time becomes dashes.
TEST(StatusTexts, ElapsedAndRemaining) {
    EXPECT_EQ(elapsedText(0), "00:00");
    EXPECT_EQ(elapsedText(754), "12:34");
    EXPECT_EQ(elapsedText(-5), "-0:05");
    EXPECT_EQ(elapsedText(-65), "-1:05");
    EXPECT_EQ(remainingText(61), "01:01");
    EXPECT_EQ(remainingText(-1), "--:--");
}

TEST(StatusTexts, RemainingOfAlmostOneMinuteShowsOneMinute) {
    StatusDisplay status;
    status.setStatus(StatusDisplay::kMusic, "Track", 60'000);
    status.setPosition(400); // 59.6 s left
    // 59.6 s must not be cut to 59.
    EXPECT_EQ(remainingText(status.snapshot().remainingSeconds), "01:00");
    EXPECT_EQ(elapsedText(status.snapshot().elapsedSeconds), "00:00");
}

} // namespace
} // namespace kav
