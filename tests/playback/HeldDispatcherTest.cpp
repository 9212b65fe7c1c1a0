/*
 * Checks that posts made while a Hold is alive reach the target only when the outermost Hold ends,
 * in posting order, whereas timer calls pass through at once; a virtual clock and a manually run
 * target leave each step to the test.
 */
#include "playback/HeldDispatcher.h"

#include "core/Clock.h"
#include "core/ManualDispatcher.h"

#include <gtest/gtest.h>
#include <vector>

namespace kav {
namespace {

TEST(HeldDispatcher, PostsInsideAHoldGoOutWhenTheOutermostHoldEnds) {
    VirtualClock clock;
    ManualDispatcher target(clock);
    HeldDispatcher held(target);
    std::vector<int> ran;

    held.post([&] { ran.push_back(1); });
    EXPECT_EQ(target.pendingCount(), 1u);
    {
        // Hold is given no dispatcher, so its lifetime, set by the braces, is what decides when
        // the posts go out.
        HeldDispatcher::Hold outer;
        held.post([&] { ran.push_back(2); });
        {
            HeldDispatcher::Hold inner;
            held.post([&] { ran.push_back(3); });
        }
        EXPECT_EQ(target.pendingCount(), 1u); // still held by the outer hold
    }
    EXPECT_EQ(target.pendingCount(), 3u);
    target.runPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(HeldDispatcher, TimersGoStraightThrough) {
    VirtualClock clock;
    ManualDispatcher target(clock);
    HeldDispatcher held(target);
    int fired = 0;
    HeldDispatcher::Hold hold;
    held.startTimer(7, 100, [&] { ++fired; });
    EXPECT_TRUE(target.timerArmed(7));
    clock.advanceMs(100);
    target.runDue();
    EXPECT_EQ(fired, 1);
    held.startTimer(7, 100, [&] { ++fired; });
    held.killTimer(7);
    EXPECT_FALSE(target.timerArmed(7));
}

} // namespace
} // namespace kav
