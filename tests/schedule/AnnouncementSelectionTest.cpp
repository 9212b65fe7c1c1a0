#include "schedule/AnnouncementSelection.h"

#include "ScheduleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kav::test {
namespace {

struct PassResult {
    bool picked;
    int32_t nextWake;
    std::string name; // display name of the entry appended by this pass, "" when none
    Moment playAt;
};

PassResult runPass(TestLibrary& lib, SchedulerState& state, Moment now) {
    const Projected p = projected(now);
    int32_t wake = 900;
    const size_t before = lib.playlist.appended.size();
    const bool picked =
        selectAnnouncement(lib.context(), state, p.now, p.timeOfDay, p.dayBit, wake);
    PassResult r{picked, wake, "", 0};
    // Comparing sizes tells a refused append from an accepted one: a full playlist still gives a
    // pick, but no entry. Without the check, back() could return an older entry or be undefined on
    // an empty list.
    if (lib.playlist.appended.size() > before) {
        r.name = itemDisplayName(lib.playlist.appended.back().recordPath);
        r.playAt = lib.playlist.appended.back().playAt;
    }
    return r;
}

// The state after a pass that ended at `lastPass`, the rotation not due for an hour.
SchedulerState stateAfterPassAt(Moment lastPass) {
    SchedulerState s;
    s.lastAnnouncementAt = lastPass;
    s.handledTo = localDayTime(lastPass).secondsOfDay;
    // Equal bounds make the catch-up window empty, so the next pass can pick by exact time only
    // from (lastPass, now]. Tests of catching up move previousHandledTo back themselves.
    s.previousHandledTo = s.handledTo;
    return s;
}

class AnnouncementSelection : public ::testing::Test {
protected:
    void SetUp() override { iniSetBool(lib.settings, "settings", "sequence", false); }
    TestLibrary lib;
};

// One pass queues one entry, lowest order first. The 12:00:30 pass finds all three in (11:59:30,
// 12:00:30] and takes order 1. That span then becomes the catch-up window, from which the next two
// passes take orders 2 and 3.
TEST_F(AnnouncementSelection, SameTimeAnnouncementsQueuedOnePerPassInOrder) {
    lib.announcement("second", 2, {hms(12)});
    lib.announcement("first", 1, {hms(12)});
    lib.announcement("third", 3, {hms(12)});
    SchedulerState state = stateAfterPassAt(localAt(0, 12, 0, 0) - 30);

    const struct {
        int32_t at;
        const char* queued;
        int32_t handledTo;
        int lastTimedOrder;
    } passes[] = {
        {hms(12, 0, 30), "first", hms(12, 0, 30), 1}, // timed; the windows move on
        {hms(12, 1, 0), "second", hms(12, 0, 30), 2}, // caught up; the windows stay
        {hms(12, 1, 30), "third", hms(12, 0, 30), 3},
        {hms(12, 2, 0), "", hms(12, 2, 0), 3}, // nothing left above order 3
        {hms(12, 2, 30), "", hms(12, 2, 30), 3},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.at);
        PassResult r = runPass(lib, state, localAt(0, 0) + pass.at);
        EXPECT_EQ(r.name, pass.queued);
        EXPECT_EQ(r.picked, *pass.queued != '\0');
        EXPECT_EQ(state.handledTo, pass.handledTo);
        EXPECT_EQ(state.lastTimedOrder, pass.lastTimedOrder);
    }
}

TEST_F(AnnouncementSelection, LowOrderIsQueuedAtItsTimeButNotCaughtUp) {
    lib.announcement("a", 1, {hms(12)});
    // Timed: the window (11:59:50, 12:00:30] holds 12:00; lastTimedOrder does not matter.
    for (int lastTimed : {-1, 5}) {
        SchedulerState state = stateAfterPassAt(localAt(0, 11, 59, 50));
        state.lastTimedOrder = lastTimed;
        EXPECT_EQ(runPass(lib, state, localAt(0, 12, 0, 30)).name, "a") << lastTimed;
    }
    // Catch-up: 12:00 lies in the catch-up window (11:59:50, 12:00:30] only.
    const struct {
        int lastTimed;
        bool queued;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {5, false}};
    for (const auto& c : cases) {
        SchedulerState state = stateAfterPassAt(localAt(0, 12, 0, 30));
        state.previousHandledTo = hms(11, 59, 50);
        // Only an order strictly above lastTimedOrder is caught up. Order 1 passes against 0 but
        // not against 1, which keeps an entry already queued from being queued again.
        state.lastTimedOrder = c.lastTimed;
        EXPECT_EQ(runPass(lib, state, localAt(0, 12, 1, 0)).picked, c.queued) << c.lastTimed;
    }
}

// The gap between passes decides, not the age of the missed time. A restart at 11:30 still handles
// the 30 minutes since 11:00, but at 11:31 the whole window is dropped, although 11:20 is only 11
// minutes past. handledTo moves to the present either way.
TEST_F(AnnouncementSelection, ExactTimesMissedByMoreThanHalfAnHourAreDropped) {
    lib.announcement("a", 1, {hms(11, 20)});
    // The player stopped after a pass at 11:00 and starts again at the given minute.
    const struct {
        int restartMinute;
        bool queued;
    } cases[] = {{25, true}, {30, true}, {31, false}, {45, false}};
    for (const auto& c : cases) {
        SchedulerState state = stateAfterPassAt(localAt(0, 11, 0));
        PassResult r = runPass(lib, state, localAt(0, 11, c.restartMinute));
        EXPECT_EQ(r.picked, c.queued) << c.restartMinute;
        EXPECT_EQ(state.handledTo, hms(11, c.restartMinute));
    }
}

// A span from 10:30 to 11:00 is just short enough to keep 10:40. Starting at 10:00 it is an hour
// long, and 10:40 is no longer caught up even though it lies in the last half hour before 11:00.
TEST_F(AnnouncementSelection, CatchUpWindowIsCutToHalfAnHour) {
    lib.announcement("a", 1, {hms(10, 40)});
    const struct {
        int32_t previousHandledTo;
        bool queued;
    } cases[] = {{hms(10, 35), true}, {hms(10, 30), true}, {hms(10, 0), false}};
    for (const auto& c : cases) {
        SchedulerState state = stateAfterPassAt(localAt(0, 11, 0));
        state.previousHandledTo = c.previousHandledTo;
        EXPECT_EQ(runPass(lib, state, localAt(0, 11, 1)).picked, c.queued) << c.previousHandledTo;
    }
}

TEST_F(AnnouncementSelection, WindowOverMidnight) {
    // Previous pass 23:55 on day 0, this one 00:20 on day 1: the window (23:55, 00:20].
    const struct {
        int32_t time;
        bool queued;
        Moment playAt;
    } cases[] = {
        {hms(0, 10), true, localAt(1, 0, 10)},
        {hms(23, 58), true, localAt(0, 23, 58)},
        {hms(0, 20), true, localAt(1, 0, 20)},
        {hms(23, 55), false, 0},
        {hms(0, 25), false, 0},
        {hms(12), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        TestLibrary fresh;
        iniSetBool(fresh.settings, "settings", "sequence", false);
        std::string a = fresh.announcement("a", 1, {c.time});
        setAnnExactTime(a, true);
        // handledTo is 23:55 and the pass is at 00:20, so the window's end is smaller than its
        // start and it wraps. A time after 23:55 belongs to the day before the pass, which is why
        // 23:58 is expected on day 0.
        SchedulerState state = stateAfterPassAt(localAt(0, 23, 55));
        PassResult r = runPass(fresh, state, localAt(1, 0, 20));
        EXPECT_EQ(r.picked, c.queued);
        EXPECT_EQ(r.playAt, c.playAt);
    }
}

TEST_F(AnnouncementSelection, ExactTimePlayAtIsOnTheProjectedDay) {
    std::string a = lib.announcement("a", 1, {hms(12)});
    for (bool exact : {true, false}) {
        setAnnExactTime(a, exact);
        SchedulerState state = stateAfterPassAt(localAt(2, 11, 59, 50));
        PassResult r = runPass(lib, state, localAt(2, 12, 1, 10));
        EXPECT_EQ(r.name, "a");
        EXPECT_EQ(r.playAt, exact ? localAt(2, 12) : 0) << exact;
    }
}

// Validity is judged at the moment of the pass, 12:00:30, and not at the announcement's own time.
// Expiry is exclusive and commencement inclusive: expiring at now is too late, commencing at now
// is in time.
TEST_F(AnnouncementSelection, OnlyItemsValidAtTheProjectedMomentAreQueued) {
    const Moment now = localAt(0, 12, 0, 30); // a Monday
    const struct {
        const char* what;
        std::function<void(const std::string&)> setUp;
        bool queued;
    } cases[] = {
        {"no scheduling keys", [](const std::string&) {}, true},
        {"expired yesterday", [&](const std::string& r) { setItemExpire(r, now - 86400); }, false},
        {"expires now", [&](const std::string& r) { setItemExpire(r, now); }, false},
        {"expires in a second", [&](const std::string& r) { setItemExpire(r, now + 1); }, true},
        {"commences now", [&](const std::string& r) { setItemCommence(r, now); }, true},
        {"commences tomorrow", [&](const std::string& r) { setItemCommence(r, now + 86400); },
         false},
        {"daily window 13-14",
         [](const std::string& r) {
             setItemTimeStart(r, hms(13));
             setItemTimeEnd(r, hms(14));
         },
         false},
        {"daily window 22-13 over midnight",
         [](const std::string& r) {
             setItemTimeStart(r, hms(22));
             setItemTimeEnd(r, hms(13));
         },
         true},
        {"weekends only", [](const std::string& r) { setItemDaysOfWeek(r, 65); }, false},
        {"Mondays", [](const std::string& r) { setItemDaysOfWeek(r, 2); }, true},
    };
    for (const auto& c : cases) {
        TestLibrary fresh;
        iniSetBool(fresh.settings, "settings", "sequence", false);
        c.setUp(fresh.announcement("a", 1, {hms(12)}));
        SchedulerState state = stateAfterPassAt(localAt(0, 11, 59, 50));
        EXPECT_EQ(runPass(fresh, state, now).picked, c.queued) << c.what;
    }
}

// From 12:00 the nearest valid time is 12:10, 600 seconds away. 18:00 is 21600 seconds off and
// 11:50 tomorrow 85800, while 12:01 would give 60 if the weekday did not rule that item out.
TEST_F(AnnouncementSelection, NextWakeIsTheNearestExactTimeOfAValidItem) {
    lib.announcement("later", 1, {hms(12, 10), hms(18)});
    lib.announcement("passed", 2, {hms(11, 50)}); // tomorrow: 23h50m
    std::string invalid = lib.announcement("invalid", 3, {hms(12, 1)});
    setItemDaysOfWeek(invalid, 1); // Sundays only
    SchedulerState state = stateAfterPassAt(localAt(0, 11, 59, 50));
    PassResult r = runPass(lib, state, localAt(0, 12));
    EXPECT_FALSE(r.picked);
    EXPECT_EQ(r.nextWake, 600);
}

TEST_F(AnnouncementSelection, EmptyFolderPicksNothingAndMovesTheWindows) {
    SchedulerState state = stateAfterPassAt(localAt(0, 11, 59));
    PassResult r = runPass(lib, state, localAt(0, 12));
    EXPECT_FALSE(r.picked);
    EXPECT_EQ(state.previousHandledTo, hms(11, 59));
    EXPECT_EQ(state.handledTo, hms(12));
    EXPECT_EQ(r.nextWake, 900);
}

// The 255 entries put in by hand fill the playlist, so append is called once and refuses. The
// order and time are recorded all the same, and catch-up, which needs an order above 4, will not
// try the entry again.
TEST_F(AnnouncementSelection, FullPlaylistRefusesTheEntryButTheStateMovesOn) {
    lib.announcement("a", 4, {hms(12)});
    for (int i = 0; i < 255; ++i) lib.playlist.entries.push_back({{}, 0});
    SchedulerState state = stateAfterPassAt(localAt(0, 11, 59));
    const Moment now = localAt(0, 12, 0, 30);
    EXPECT_TRUE(runPass(lib, state, now).picked);
    EXPECT_EQ(lib.playlist.appendCalls, 1);
    EXPECT_TRUE(lib.playlist.appended.empty());
    EXPECT_EQ(state.lastTimedOrder, 4);
    EXPECT_EQ(state.lastAnnouncementAt, now);
}

class Rotation : public ::testing::Test {
protected:
    TestLibrary lib;
};

// The order numbers decide, not the order of creation. Each pick becomes lastSequenceOrder, and
// when no order lies above it the search starts again at the lowest, as from c at 2 back to a at
// 0.
TEST_F(Rotation, RateHundredGoesThroughTheOrdersAndWraps) {
    lib.announcement("b", 1);
    lib.announcement("c", 2);
    lib.announcement("a", 0);
    const Moment start = localAt(0, 9);
    SchedulerState state = SchedulerState::atStart(start); // due at once
    const char* expected[] = {"a", "b", "c", "a", "b", "c", "a"};
    for (int i = 0; i < 7; ++i) {
        const Moment now = start + 30 * i;
        PassResult r = runPass(lib, state, now);
        EXPECT_EQ(r.name, expected[i]) << i;
        EXPECT_EQ(r.nextWake, 30);
        // Ten seconds on, the interval has not passed again.
        PassResult early = runPass(lib, state, now + 10);
        EXPECT_FALSE(early.picked);
        EXPECT_EQ(early.nextWake, 20);
    }
}

TEST_F(Rotation, IntervalAndSequenceSwitchAreReadEachPass) {
    lib.announcement("a", 0);
    SchedulerState state = stateAfterPassAt(localAt(0, 9));
    iniSetInt(lib.settings, "settings", "sequenceintervalsecs", 100);
    EXPECT_FALSE(runPass(lib, state, localAt(0, 9, 1, 0)).picked);
    iniSetInt(lib.settings, "settings", "sequenceintervalsecs", 50);
    EXPECT_TRUE(runPass(lib, state, localAt(0, 9, 1, 0)).picked);
    iniSetBool(lib.settings, "settings", "sequence", false);
    EXPECT_FALSE(runPass(lib, state, localAt(0, 10)).picked);
}

// If the stored time stayed at 9:00, a clock set back to 8:00 would hold the rotation for more
// than an hour. Taking over the new time limits the wait to one interval of 30 seconds.
TEST_F(Rotation, ClockGoingBackRestartsTheInterval) {
    lib.announcement("a", 0);
    SchedulerState state = stateAfterPassAt(localAt(0, 9));
    PassResult r = runPass(lib, state, localAt(0, 8));
    EXPECT_FALSE(r.picked);
    EXPECT_EQ(state.lastAnnouncementAt, localAt(0, 8));
    EXPECT_EQ(r.nextWake, 30);
}

// The accumulator starts at the clock's tick and grows by 40 per candidate; a candidate is taken
// when the value modulo 100 is below its rate. Tick 37 gives 37, 77, 17, 57 and 97. With target 2
// the third rate is 18, the only one above its remainder.
TEST_F(Rotation, AccumulatorStepsFortyPerCandidate) {
    // Five candidates, their orders in enumeration order; in each case exactly one of
    // them has a rate just above its remainder, the others a rate equal to theirs.
    for (int i = 0; i < 5; ++i) lib.announcement("r" + std::to_string(i), 0);
    const std::vector<std::string> records = TestLibrary::scan(lib.announcements);
    for (int j = 0; j < 5; ++j) setAnnOrder(records[j], j);

    for (int64_t tick : {int64_t{0}, int64_t{37}, int64_t{99}, int64_t{4294967290}}) {
        for (int target = 0; target < 5; ++target) {
            for (int lastSequenceOrder : {-1, 4}) { // a normal pick and a wrap
                SCOPED_TRACE(testing::Message() << "tick " << tick << " target " << target
                                                << " last " << lastSequenceOrder);
                for (int j = 0; j < 5; ++j) {
                    // The sum must wrap at 32 bits: from 4294967290 a step of 40 gives 34, where
                    // 64-bit arithmetic would give 4294967330 and a remainder of 30.
                    const uint32_t a = static_cast<uint32_t>(tick) + 40u * uint32_t(j);
                    setItemRotationRate(records[j], int(a % 100) + (j == target ? 1 : 0));
                }
                VirtualClock clock(0);
                clock.advanceMs(tick);
                clock.setNowMs(localAt(0, 9) * 1000);
                ScheduleContext ctx{lib.settings, lib.announcements, lib.music, clock,
                                    lib.playlist};
                SchedulerState state = SchedulerState::atStart(localAt(0, 9));
                state.lastSequenceOrder = lastSequenceOrder;
                const Projected p = projected(localAt(0, 9));
                int32_t wake = 900;
                ASSERT_TRUE(selectAnnouncement(ctx, state, p.now, p.timeOfDay, p.dayBit, wake));
                EXPECT_EQ(lib.playlist.appended.back().recordPath, records[target]);
                EXPECT_EQ(state.lastSequenceOrder, target);
            }
        }
    }
}

// Remainders run from 0 to 99, so none is below a rate of 0 and all are below 100. After order 2
// the search wraps and has to pass over the first two entries again.
TEST_F(Rotation, RateZeroNeverAndTheNextCandidateTakesTheTurn) {
    lib.announcement("never", 0, {}, true, 0);
    lib.announcement("off", 1, {}, false);
    lib.announcement("next", 2, {}, true, 100);
    SchedulerState state = SchedulerState::atStart(localAt(0, 9));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runPass(lib, state, localAt(0, 9) + 30 * i).name, "next") << i;
}

TEST_F(Rotation, TimedPickSuppressesTheRotationAndRestartsItsInterval) {
    lib.announcement("timed", 5, {hms(12)});
    lib.announcement("rotating", 0);
    SchedulerState state = stateAfterPassAt(localAt(0, 11, 59, 50));
    state.lastAnnouncementAt = localAt(0, 11); // rotation long due
    // The timed pick restarts the interval at 12:00:10. At 12:00:30 only 20 seconds have gone by;
    // at 12:00:40 the 30 are complete. lastSequenceOrder stays at -1, since the timed entry's
    // order 5 must not push the rotation past order 0.
    EXPECT_EQ(runPass(lib, state, localAt(0, 12, 0, 10)).name, "timed");
    EXPECT_EQ(state.lastSequenceOrder, -1);
    EXPECT_FALSE(runPass(lib, state, localAt(0, 12, 0, 30)).picked);
    EXPECT_EQ(runPass(lib, state, localAt(0, 12, 0, 40)).name, "rotating");
    EXPECT_EQ(state.lastSequenceOrder, 0);
}

TEST_F(Rotation, CatchUpBeatsTimedAndTimedBeatsRotation) {
    lib.announcement("rotating", 0);
    lib.announcement("timed", 1, {hms(12, 1)});
    lib.announcement("missed", 7, {hms(12)});
    SchedulerState state = stateAfterPassAt(localAt(0, 12, 0, 30));
    state.previousHandledTo = hms(11, 59, 50);
    state.lastAnnouncementAt = localAt(0, 11);
    // Catching up leaves the windows alone and sets lastTimedOrder to 7. The timed entry has order
    // 1 but is still found next, because 12:01 lies in (12:00:30, 12:01:20] and the timed window
    // does not look at lastTimedOrder. Forty seconds later the rotation is due.
    EXPECT_EQ(runPass(lib, state, localAt(0, 12, 1, 10)).name, "missed");
    EXPECT_EQ(runPass(lib, state, localAt(0, 12, 1, 20)).name, "timed");
    EXPECT_EQ(runPass(lib, state, localAt(0, 12, 2)).name, "rotating");
}

// Time lists whose count does not match the keys one to one: the times the record holds
// are queued and wake the scheduler, and a huge count costs nothing (the test would run
// for hours if a pass went up to it).
TEST_F(AnnouncementSelection, TimesAreTheKeysPresentWhateverTheCount) {
    const struct {
        const char* name;
        const char* count;
        const char* key;
    } cases[] = {
        {"a time above the line count", "10", "autoplay9time"},
        {"a huge count", "2000000000", "autoplay0time"},
        {"a huge count, the time at its end", "2000000000", "autoplay1999999999time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestLibrary own;
        iniSetBool(own.settings, "settings", "sequence", false);
        std::filesystem::remove(own.announcements + "/a.raf");
        std::ofstream(own.announcements + "/a.raf")
            << "[ann]\r\norder=1\r\n[autoplay]\r\nautoplaycount=" << c.count << "\r\n"
            << c.key << "=11:10:00\r\n";

        SchedulerState state = stateAfterPassAt(localAt(0, 10, 59, 50));
        PassResult before = runPass(own, state, localAt(0, 11));
        EXPECT_FALSE(before.picked);
        EXPECT_EQ(before.nextWake, 600); // woken for 11:10, not for a made-up 12:00

        state = stateAfterPassAt(localAt(0, 11, 9, 50));
        EXPECT_EQ(runPass(own, state, localAt(0, 11, 10, 10)).name, "a");
    }
}

// Exact times that share a pass's window, at equal orders (the default, -1) as well as in
// rising ones: each is queued once, and one caught up keeps its own moment unless it is the
// moment of the one before it (then it simply follows).
TEST_F(AnnouncementSelection, TimesSharingAWindowAreEachQueuedOnceAtTheirMoments) {
    struct Case {
        const char* name;
        int orders[3];
        int32_t times[3];
        Moment playAt[3]; // of the first, second, third pick
    };
    const Moment noon = localAt(1, 12);
    const Case cases[] = {
        {"default orders",
         {-1, -1, -1},
         {hms(12), hms(12, 0, 40), hms(12, 1, 30)},
         {noon, noon + 40, noon + 90}},
        {"rising orders",
         {1, 2, 3},
         {hms(12), hms(12, 0, 40), hms(12, 1, 30)},
         {noon, noon + 40, noon + 90}},
        {"one moment", {-1, -1, -1}, {hms(12), hms(12), hms(12)}, {noon, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLibrary library;
        iniSetBool(library.settings, "settings", "sequence", false);
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) {
            names.push_back("t" + std::to_string(i));
            setAnnExactTime(library.announcement(names.back(), c.orders[i], {c.times[i]}), true);
        }
        SchedulerState state = stateAfterPassAt(localAt(1, 11, 59, 50));
        std::vector<std::string> queued;
        std::vector<Moment> at;
        // One wide window (an item three minutes long), then short ones.
        for (Moment pass : {localAt(1, 12, 3), localAt(1, 12, 3, 5), localAt(1, 12, 3, 10),
                            localAt(1, 12, 3, 15), localAt(1, 12, 3, 20)}) {
            PassResult r = runPass(library, state, pass);
            if (r.picked) {
                queued.push_back(r.name);
                at.push_back(r.playAt);
            }
        }
        ASSERT_EQ(queued.size(), 3u);
        std::vector<std::string> sorted = queued;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, names);
        // Picked in time order here (orders equal or rising with the times).
        if (c.playAt[1] != 0) EXPECT_EQ(queued, names);
        EXPECT_EQ(at, std::vector<Moment>(std::begin(c.playAt), std::end(c.playAt)));
    }
}

// A projection that goes back (the item playing was cut off, so less is ahead) finds the
// times up to where it had got handled already: none is queued a second time.
TEST_F(AnnouncementSelection, AProjectionThatGoesBackQueuesNothingTwice) {
    setAnnExactTime(lib.announcement("a", 1, {hms(12, 0, 30)}), true);
    SchedulerState state = stateAfterPassAt(localAt(1, 11, 59, 50));
    EXPECT_EQ(runPass(lib, state, localAt(1, 12, 2)).name, "a");
    // Cut two minutes short: the next passes project from 12:00:10 on.
    for (Moment pass : {localAt(1, 12, 0, 10), localAt(1, 12, 0, 40), localAt(1, 12, 1, 50)}) {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(runPass(lib, state, pass).picked);
        EXPECT_EQ(state.handledTo, hms(12, 2));
    }
    // Past where it had got, the windows move on again.
    EXPECT_FALSE(runPass(lib, state, localAt(1, 12, 2, 30)).picked);
    EXPECT_EQ(state.handledTo, hms(12, 2, 30));
}

} // namespace
} // namespace kav::test
