/*
 * Plays preview items through a PlayControl on a virtual PCM device, with a virtual clock and a
 * manual dispatcher, so that time passes when a test moves it. A test builds the item and its
 * control with make(), opens it, and lets run() carry device, clock, player and dispatcher forward
 * together. What the control does is read back from its position and state, and from the ViewLog
 * that stands in for the window.
 */
#include "audio/CreateSink.h"
#include "create/PlayControl.h"
#include "core/Clock.h"
#include "core/ManualDispatcher.h"
#include "core/Registry.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include "tests/audio/WaveOutTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Logs each result in order, so comparing the whole vector checks the number of leave calls as
// well as their codes. The -1 in shown differs from the position a test expects to be reported.
struct ViewLog : PlayControlView {
    std::vector<int> left;
    int64_t shown = -1;
    void showPosition(int64_t ms) override { shown = ms; }
    void leave(int result) override { left.push_back(result); }
};

class PlayControlTest : public ::testing::Test {
protected:
    // The clock must be declared before the dispatcher, which is built from it. The control comes
    // last and so is destroyed first, while the backend, wave and view it was given still exist.
    VirtualClock clock;
    ManualDispatcher dispatcher{clock};
    platform::VirtualPcmDeviceBackend backend;
    WaveView wave{WaveView::Drive::manual};
    ViewLog view;
    std::unique_ptr<PlayControl> pc;

    // A 44100 Hz stereo item of `ms` milliseconds.
    void make(int64_t ms, bool previous = false, bool next = false, bool closeWhenPlayed = false) {
        PreviewItem item;
        // One millisecond is 44.1 frames, so the product is taken before the division: 500 ms
        // gives 22050 frames.
        const int64_t frames = ms * 441 / 10;
        item.open = [frames] { return SourceRef::make<test::RampSource>(44100, 2, frames); };
        item.lengthMs = ms;
        item.hasPrevious = previous;
        item.hasNext = next;
        item.closeWhenPlayed = closeWhenPlayed;
        // A second call builds the new control before the assignment destroys the old one, so for
        // a moment both exist on the same backend and wave.
        pc = std::make_unique<PlayControl>(backend, dispatcher, item, wave,
                                           WaveOutPlayer::Drive::manual);
        pc->setView(&view);
    }
    void run(int64_t ms) {
        // Time goes in whole steps of 100 ms, so 250 would run 300. Device and clock move by the
        // same amount before the pump and the dispatcher run, which therefore act on the new time.
        for (int64_t t = 0; t < ms; t += 100) {
            backend.advanceMs(100);
            clock.advanceMs(100);
            pc->player().pump();
            dispatcher.runPending();
            dispatcher.runDue();
        }
    }
};

TEST_F(PlayControlTest, OpensPlayingAndPausesAndResumesInPlace) {
    make(10000);
    pc->open({1, -6});
    EXPECT_TRUE(pc->playing());
    EXPECT_EQ(pc->player().device(), 1);
    run(2000);
    EXPECT_GT(pc->position(), 1000);
    pc->playPause();
    EXPECT_TRUE(pc->paused());
    // Read after the pause; the device and clock still advance in the next run, so a position
    // taken from either of them would move.
    const int64_t at = pc->position();
    run(1000);
    EXPECT_EQ(pc->position(), at) << "a pause holds the place";
    pc->playPause();
    EXPECT_TRUE(pc->playing());
    run(500);
    EXPECT_GT(pc->position(), at);
    pc->stop();
    EXPECT_TRUE(pc->stopped());
    EXPECT_EQ(pc->settings().volume, -6);
}

TEST_F(PlayControlTest, StartAndEndButtons) {
    struct Case {
        const char* name;
        int64_t lengthMs, at;
        bool previous, next, playing;
        bool start; // the start button, else the end button
        std::vector<int> left;
        int64_t position;
    };
    // An empty left means that the view must not be told to leave. The last case lands 1.5 s
    // before the end, 10000 - 1500 = 8500; the 1 s item is shorter than that and goes to 0 instead
    // of -500.
    const Case cases[] = {
        {"start below 1 s with a previous item", 10000, 500, true, false, true, true, {2}, 500},
        {"start at 5 s with a previous item", 10000, 5000, true, false, true, true, {}, 0},
        {"end with a next item", 10000, 5000, false, true, true, false, {3}, 5000},
        {"end of a 1 s item while playing", 1000, 200, false, false, true, false, {}, 0},
        {"end while stopped", 10000, 0, false, false, false, false, {}, 8500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place empties the log but keeps its address, which the control of the
        // previous case still holds.
        view = {};
        make(c.lengthMs, c.previous, c.next);
        pc->open({1, 0}, c.playing);
        pc->moveTo(c.at);
        if (c.start) pc->startButton();
        else pc->endButton();
        EXPECT_EQ(view.left, c.left);
        EXPECT_EQ(pc->position(), c.position);
    }
}

TEST_F(PlayControlTest, PositionBar) {
    make(60000);
    pc->open({1, 0}, false);
    // A page to the left from 1500 stops at 0 instead of going negative, and a line to the right
    // then adds 2 s. The thumb value is a percentage: 50 of 60000 ms is 30000.
    pc->moveTo(1500);
    pc->scroll(PlayControl::Scroll::pageLeft);
    EXPECT_EQ(pc->position(), 0);
    pc->scroll(PlayControl::Scroll::lineRight);
    EXPECT_EQ(pc->position(), 2000);
    pc->scroll(PlayControl::Scroll::thumb, 50);
    EXPECT_EQ(pc->position(), 30000);
    EXPECT_EQ(view.shown, 30000);
    pc->scroll(PlayControl::Scroll::bottom);
    EXPECT_EQ(pc->position(), 58500);
    EXPECT_EQ(PlayControl::positionPercent(30000, 60000), 50);
    // An item without length reads 0 percent, so the division by the length must be avoided.
    EXPECT_EQ(PlayControl::positionPercent(5, 0), 0);
    // 3723450 ms is 3600000 + 120000 + 3000 + 450: one hour, two minutes, three seconds and 45
    // hundredths.
    EXPECT_EQ(PlayControl::positionText(3723450), "1:02:03.45");
    EXPECT_EQ(PlayControl::positionText(-1500), "-0:00:01.50");
}

// Winding forward from pause runs from 0.1 to 3 times speed and leaves the item paused
// where it got to.
TEST_F(PlayControlTest, ScanFromPauseWindsAndStaysPaused) {
    make(120000);
    pc->open({1, 0}, false);
    pc->moveTo(10000);
    pc->startScan(+1);
    EXPECT_TRUE(pc->scanning());
    EXPECT_TRUE(pc->playing());
    run(8000);
    // Over 8 s the speed rises from 0.1 to 3: about (0.1 + 3) / 2 × 8 s = 12.4 s wound.
    EXPECT_GT(pc->position(), 10000 + 8000);
    // The bounds are 18000 and 26000 around an expected 22400, so winding must beat ordinary play
    // over the same 8 s.
    EXPECT_LT(pc->position(), 10000 + 16000);
    const int64_t reached = pc->position();
    pc->endScan();
    EXPECT_FALSE(pc->scanning());
    EXPECT_TRUE(pc->paused());
    EXPECT_NEAR(double(pc->position()), double(reached), 1.0);

    // Backwards while playing.
    pc->playPause();
    ASSERT_TRUE(pc->playing());
    pc->startScan(-1);
    run(2000);
    EXPECT_LT(pc->position(), reached);
    pc->endScan();
    // The end of a scan returns to the state before it: paused the first time, playing here.
    EXPECT_TRUE(pc->playing());
}

TEST_F(PlayControlTest, ClosesAfterPlayingWhenAsked) {
    make(500, false, false, true);
    pc->open({1, 0});
    // Runs 2.5 s past the end of the item, so a repeated leave call would show up as a second
    // entry.
    run(3000);
    EXPECT_EQ(view.left, (std::vector<int>{1}));
}

TEST_F(PlayControlTest, VolumeAndDeviceAreStoredForTheNextPreview) {
    test::TempFolder dir("preview");
    RegistryBranch branch{dir.file("KAV.ini"), false};
    EXPECT_EQ(readPreviewSettings(branch).volume, 0);
    make(1000);
    pc->open(readPreviewSettings(branch), false);
    pc->setVolume(-9);
    pc->setDevice(2);
    writePreviewSettings(branch, pc->settings());
    PreviewSettings next = readPreviewSettings(branch);
    EXPECT_EQ(next.volume, -9);
    EXPECT_EQ(next.device, 2);
    // A fresh control, so the device and the lowered gain can come only from the settings read
    // back.
    make(1000);
    pc->open(next);
    EXPECT_EQ(pc->player().device(), 2);
    EXPECT_LT(pc->player().gain(), platform::kPcmUnityGain);
}

} // namespace
} // namespace kav
