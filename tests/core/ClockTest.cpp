/*
 * Drives a clock by hand: advancing moves wall time and ticks together, while setting the wall
 * time leaves the ticks alone.
 */
#include "core/Clock.h"

#include <gtest/gtest.h>

namespace kav {

TEST(Clock, VirtualClockMovesOnlyWhenTold) {
    VirtualClock clock(1'000'500);
    EXPECT_EQ(clock.now(), 1000);
    clock.advanceMs(600);
    EXPECT_EQ(clock.nowMs(), 1'001'100);
    EXPECT_EQ(clock.tickMs(), 600);
    clock.setNowMs(-1);
    EXPECT_EQ(clock.now(), -1); // floors before 1970 too
    EXPECT_EQ(clock.tickMs(), 600);
}

} // namespace kav
