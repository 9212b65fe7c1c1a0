#include "audio/FillerPriority.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav {
namespace {

using platform::ThreadPriority;

// The priority calls the rule makes, recorded instead of made; `grant` answers them.
struct Call {
    int tid;
    ThreadPriority priority;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
bool grant = true;

bool recordPriority(int tid, ThreadPriority priority) {
    calls.push_back({tid, priority});
    return grant;
}

class FillerPriorityTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        grant = true;
        rule.beginRun();
    }
    void freeBlocks(int n) {
        for (int i = 0; i < n; ++i) rule.blockFreed();
    }
    FillerPriority rule{recordPriority};
};

constexpr int kFiller = 11;
constexpr int kCompletion = 22;

TEST_F(FillerPriorityTest, FirstFullQueueOfARunRaisesTheCompletionThreadOnce) {
    rule.queueFull(); // the completion thread is not up yet: a later full queue raises it
    EXPECT_TRUE(calls.empty());
    rule.setCompletionThread(kCompletion);
    rule.queueFull();
    rule.queueFull();
    EXPECT_EQ(calls, (std::vector<Call>{{kCompletion, ThreadPriority::timeCritical}}));
    rule.beginRun();
    rule.queueFull();
    EXPECT_EQ(calls.size(), 2u) << "a new run raises it again";
}

TEST_F(FillerPriorityTest, FillerRunsTimeCriticalFromThe34thCompletionInARowToAFullQueue) {
    rule.setFillerThread(kFiller);
    freeBlocks(33);
    EXPECT_TRUE(calls.empty());
    freeBlocks(1);
    EXPECT_EQ(calls, (std::vector<Call>{{kFiller, ThreadPriority::timeCritical}}));
    EXPECT_TRUE(rule.fillerBoosted());
    freeBlocks(20);
    EXPECT_EQ(calls.size(), 1u);
    // The filler finds the queue full: it goes below normal, on its own thread.
    rule.queueFull();
    EXPECT_EQ(calls.back(), (Call{0, ThreadPriority::belowNormal}));
    EXPECT_FALSE(rule.fillerBoosted());
    rule.queueFull();
    EXPECT_EQ(calls.size(), 2u);
    // The full queue started the count again.
    freeBlocks(33);
    EXPECT_EQ(calls.size(), 2u);
    freeBlocks(1);
    EXPECT_EQ(calls.back(), (Call{kFiller, ThreadPriority::timeCritical}));
    // A filler that is not running is not raised.
    rule.queueFull();
    rule.setFillerThread(0);
    calls.clear();
    freeBlocks(40);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FillerPriorityTest, ARefusedRaiseIsNeitherRetriedNorUndone) {
    rule.setFillerThread(kFiller);
    grant = false;
    freeBlocks(34);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(rule.fillerBoosted());
    freeBlocks(50);
    rule.queueFull();
    freeBlocks(50);
    EXPECT_EQ(calls.size(), 1u) << "no second try and no lowering in the run";
    grant = true;
    rule.beginRun();
    freeBlocks(34);
    EXPECT_EQ(calls.back(), (Call{kFiller, ThreadPriority::timeCritical}));
    EXPECT_TRUE(rule.fillerBoosted());
}

} // namespace
} // namespace kav
