// The service's health: a keep-alive only while the outputs prove they advance.
#include "control/ServiceHealth.h"
#include "core/ManualDispatcher.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Drives the health watch with a virtual clock and a hand-run dispatcher, so no real time passes.
// At start and then at each timer tick ServiceHealth takes a reading and reports through three
// callbacks: ready, keep-alive and status text. The reading is a local variable that the test
// changes between ticks.
TEST(ServiceHealth, KeepsAliveOnlyWhileThePlayingOutputsMoveOnAndTellsWhatPlays) {
    VirtualClock clock;
    ManualDispatcher dispatcher(clock);
    HealthReading now;
    std::vector<std::string> told;
    HealthNotifier notify{[&] { told.push_back("ready"); }, [&] { told.push_back("alive"); },
                          [&](const std::string& s) { told.push_back("status " + s); }};
    ServiceHealth health(dispatcher, [&] { return now; }, notify, 15000);
    now.status = "Stopped";
    // start() takes the first look itself: ready, alive and the status are told before the clock
    // has moved.
    health.start();
    // Each look: what the outputs say, and whether a keep-alive goes.
    const struct {
        bool playing;
        // Compared with the look before: 1000 to 5000 is progress, 5000 to 5000 is not. With
        // nothing playing the count does not matter, so 0 after 9000 still keeps alive.
        int64_t frames;
        const char* status;
        bool alive;
    } looks[] = {
        {true, 1000, "Music: Song", true},  // starts to play
        {true, 5000, "Music: Song", true},  // moves on
        {true, 5000, "Music: Song", false}, // stuck
        {true, 5000, "Music: Song", false},
        {true, 9000, "Music: Song", true},  // moves again
        {false, 0, "Stopped", true},        // nothing meant to play
        {false, 0, "Stopped", true},
    };
    EXPECT_EQ(told, (std::vector<std::string>{"ready", "alive", "status Stopped"}));
    for (const auto& l : looks) {
        told.clear();
        now = {l.playing, l.frames, l.status};
        clock.advanceMs(15000);
        ASSERT_EQ(dispatcher.runDue(), 1u);
        // A stuck look may tell nothing at all, hence the check for empty. When a keep-alive goes,
        // it comes ahead of the status.
        EXPECT_EQ(!told.empty() && told.front() == "alive", l.alive) << l.frames;
    }
    // The last look repeats "Stopped", and a status that has not changed is not told again.
    EXPECT_EQ(told, std::vector<std::string>{"alive"});
}

TEST(ServiceHealth, WithoutAWatchOnlyTheStatusGoesEveryTenSeconds) {
    VirtualClock clock;
    ManualDispatcher dispatcher(clock);
    int alive = 0;
    std::vector<std::string> statuses;
    HealthReading now{false, 0, "Stopped"};
    // The interval of 0 turns the keep-alive off, and the ready callback is left empty; the looks
    // then come every 10000 ms.
    ServiceHealth health(dispatcher, [&] { return now; },
                         {{}, [&] { ++alive; }, [&](const std::string& s) { statuses.push_back(s); }},
                         0);
    health.start();
    now.status = "Announcement: Sale";
    clock.advanceMs(9999);
    EXPECT_EQ(dispatcher.runDue(), 0u);
    clock.advanceMs(1);
    EXPECT_EQ(dispatcher.runDue(), 1u);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Stopped", "Announcement: Sale"}));
}

} // namespace
} // namespace kav
