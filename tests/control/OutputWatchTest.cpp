// The output watch of the controller on virtual devices and a virtual clock: two zone pairs
// on devices 1 and 2 play a track over and over while the second device is made faulty.
#include "control/OutputWatch.h"

#include "control/PlayerController.h"
#include "control/ServiceHealth.h"
#include "platform/VirtualPcmDevice.h"
#include "playback/PlaylistEntry.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/Eventually.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kav {
namespace {

using platform::PcmResult;
using platform::VirtualPcmBehaviour;

// Runs a player with two outputs on a simulated clock, makes a virtual device hang, fall silent or
// refuse to open, and checks how the output watch reports the fault and reopens the output. A test
// starts the player, lets it play for some seconds, changes the device's behaviour and steps time
// until the health counters show a fault, a reopening or a recovery. It then compares these
// counters with the log, the view's alerts and the recorded samples. The player must be started
// before a behaviour can be changed through the fixture. The last test builds its own player with
// one pair, to follow the keep-alives.
constexpr const char* kDay = "2026-03-02";

class OutputWatchTest : public ::testing::Test, public test::ControllerFixture {
protected:
    // Settings and log texts count devices from 1, the simulation and health() from 0:
    // sounddevice4 = 2 is device(1), output(1) and "Sound output 2 (device 2)". The 3 s track is
    // the only music, so automatic selection repeats it.
    OutputWatchTest() {
        iniSetInt(settings(), "zones", "count", 4);
        iniSetInt(settings(), "zones", "sounddevice2", 1);
        iniSetInt(settings(), "zones", "sounddevice4", 2);
        iniSetBool(settings(), setting::kSettings, "autoselectmusic", true);
        music("Track", 3.0, 1600);
    }

    SimulatedPlayer& begin() { return startAt("2026-03-02 10:00:00", {"kav"}, true); }
    // Replaces the whole behaviour, so behave({}) lifts whatever fault was set. The copy is there
    // to keep the recording on in either case, because tests read played() after the fault.
    void behave(const VirtualPcmBehaviour& b) {
        VirtualPcmBehaviour kept = b;
        kept.keepSamples = true;
        sim().devices().setBehaviour(1, kept);
    }
    // Runs until `done` holds, at most `limitMs` of virtual time.
    template <class Done>
    bool runUntil(Done&& done, int64_t limitMs = 120'000) {
        // The condition is tested before each 100 ms step and once more after the loop, so one met
        // in the last step still counts. It may run over a thousand times and must have no side
        // effects.
        for (int64_t t = 0; t < limitMs && !done(); t += 100) sim().runFor(100);
        return done();
    }
    // Fetches the state anew on each call, so a lambda that polls it sees the counters move.
    const OutputHealth health() { return player().outputWatch().health(1); }
    size_t lines(std::string_view prefix) { return systemLines(kDay, prefix); }
};

constexpr std::string_view kStuckLine =
    "ERROR: Sound output 2 (device 2) failed: no progress for 2 s";
constexpr std::string_view kRecoveredLine = "Sound output 2 (device 2) recovered";

TEST_F(OutputWatchTest, EachFaultIsLoggedOnceTheOutputReopenedUntilItRecovers) {
    struct Case {
        const char* name;
        VirtualPcmBehaviour faulty;
        std::string_view line;
    };
    VirtualPcmBehaviour held;
    held.holdBuffers = true;
    VirtualPcmBehaviour muted;
    muted.muteOutput = true;
    for (const Case& c : {Case{"stops taking frames", held, kStuckLine},
                          Case{"takes frames but is silent", muted,
                               "ERROR: Sound output 2 (device 2) failed: silent output"}}) {
        SCOPED_TRACE(c.name);
        // Both cases run on the same virtual day and end with the same recovery line. With the
        // first case's log left in place, the second would count two of them.
        std::filesystem::remove_all(root() + "/Logs");
        view_.alerts.clear();
        begin();
        sim().runFor(5000);
        ASSERT_TRUE(player().output(1).isOpen());
        behave(c.faulty);
        ASSERT_TRUE(runUntil([&] { return health().faults == 1; }, 10'000));
        EXPECT_EQ(lines(c.line), 1u);
        // Reopened into the same fault: closed, and tried again later.
        ASSERT_TRUE(runUntil([&] { return health().reopens >= 3; }));
        EXPECT_TRUE(health().faulty);
        // A fault that outlives a reopening is still the same fault: three attempts raise reopens
        // to 3 or more, while faults stays at 1.
        EXPECT_EQ(health().faults, 1);
        // The first pair never stopped.
        EXPECT_EQ(sim().devices().device(0)->opens(), 1);
        behave({});
        // Uses the long default limit, since the wait before the next attempt has grown by now.
        ASSERT_TRUE(runUntil([&] { return health().recoveries == 1; }));
        EXPECT_FALSE(health().faulty);
        EXPECT_TRUE(player().output(1).isOpen());
        EXPECT_EQ(lines(c.line), 1u);
        EXPECT_EQ(lines(kRecoveredLine), 1u);
        // Comparing the whole list also proves that the failed attempts in between raised no
        // alert.
        EXPECT_EQ(view_.alerts,
                  (std::vector<std::string>{std::string(c.line), std::string(kRecoveredLine)}));
        // It plays the programme again.
        const std::vector<int16_t> heard = sim().devices().device(1)->played();
        // The track's 1600 is heard as 1600 >> 4 = 100. Samples are interleaved stereo, so 44,100
        // of them are 22,050 frames, half a second of music.
        EXPECT_GT(std::count(heard.begin(), heard.end(), int16_t(1600 >> 4)), 44'100);
        sim().finish();
    }
}

TEST_F(OutputWatchTest, FailsToReopenTwiceThenRecoversWithABackOff) {
    begin();
    sim().runFor(5000);
    VirtualPcmBehaviour broken;
    // Refusing to open does nothing to an output that is already open. The hang brings the fault
    // about, and the open results then make the reopening fail.
    broken.holdBuffers = true;
    broken.exactOpen = broken.convertOpen = PcmResult::failed;
    behave(broken);
    ASSERT_TRUE(runUntil([&] { return health().reopens == 1; }, 10'000));
    // Read up to 100 ms after the attempt, because runUntil looks only between steps.
    const int64_t firstMs = sim().elapsedMs();
    EXPECT_TRUE(health().reopening);
    EXPECT_FALSE(player().output(1).isOpen());
    ASSERT_TRUE(runUntil([&] { return health().reopens == 2; }));
    const int64_t secondMs = sim().elapsedMs();
    // The device works again right after the second attempt, yet the third still comes only after
    // its full wait.
    behave({});
    ASSERT_TRUE(runUntil([&] { return health().reopens == 3; }));
    const int64_t thirdMs = sim().elapsedMs();
    // Waits of 1 s, then 2 s, to within a look.
    EXPECT_NEAR(double(secondMs - firstMs), 1000.0, 500.0);
    EXPECT_NEAR(double(thirdMs - secondMs), 2000.0, 500.0);
    EXPECT_TRUE(player().output(1).isOpen());
    // Being open is not yet a recovery, so the test waits for that separately.
    ASSERT_TRUE(runUntil([&] { return health().recoveries == 1; }));
    EXPECT_EQ(health().faults, 1);
    EXPECT_EQ(health().reopens, 3);
    EXPECT_EQ(lines(kStuckLine), 1u);
    EXPECT_EQ(lines(kRecoveredLine), 1u);
}

// A device missing at the start is tried again with the back-off while the other pair
// plays, and taken into the programme once it is there.
TEST_F(OutputWatchTest, ADeviceThatWouldNotOpenAtTheStartIsTriedAgain) {
    // The fault is set through the start callback, because the device has to be missing when the
    // player first opens its outputs.
    startAt("2026-03-02 10:00:00", {"kav"}, true, [](SimulatedPlayer& s) {
        VirtualPcmBehaviour missing;
        missing.exactOpen = missing.convertOpen = PcmResult::noDevice;
        s.devices().setBehaviour(1, missing);
    });
    sim().runFor(5000);
    EXPECT_FALSE(player().output(1).isOpen());
    EXPECT_EQ(health().faults, 1);
    // The waits between attempts are 1 s and then 2 s, so 5 s leave room for at least two.
    EXPECT_GE(health().reopens, 2);
    behave({});
    ASSERT_TRUE(runUntil([&] { return health().recoveries == 1; }));
    EXPECT_TRUE(player().output(1).isOpen());
    // The log names a failed first opening in its own words and has no "failed" line for it, while
    // the alert puts the same reason behind "failed:".
    EXPECT_EQ(lines("ERROR: Sound output 2 (device 2) could not be opened"), 1u);
    EXPECT_EQ(lines("ERROR: Sound output 2 (device 2) failed"), 0u);
    EXPECT_EQ(lines(kRecoveredLine), 1u);
    ASSERT_FALSE(view_.alerts.empty());
    EXPECT_EQ(view_.alerts.front(), "ERROR: Sound output 2 (device 2) failed: could not be opened");
    EXPECT_EQ(sim().devices().device(0)->opens(), 1);
}

// A reopened output goes on with the item the others play, from where they are heard,
// rather than waiting in silence for the next item.
TEST_F(OutputWatchTest, AReopenedOutputGoesOnWithTheItemThatPlays) {
    // Must happen before the start. With the 3 s track still there, a next item would soon begin
    // and the test could not tell joining the current item from waiting for another.
    std::filesystem::remove(folder(true) + "/Track.raf");
    music("Long", 90.0, 1600);
    begin();
    sim().runFor(5000);
    VirtualPcmBehaviour held;
    held.holdBuffers = true;
    behave(held);
    ASSERT_TRUE(runUntil([&] { return health().faults == 1; }, 10'000));
    behave({});
    const int64_t lifted = sim().elapsedMs();
    ASSERT_TRUE(runUntil([&] { return health().recoveries == 1; }, 30'000));
    // Heard again well before the 90 s item ends.
    EXPECT_LT(sim().elapsedMs() - lifted, 20'000);
    // One start line shows that the item was joined, not started again for the returning output.
    EXPECT_EQ(lines("Music start: Long"), 1u);
    const std::vector<int16_t> heard = sim().devices().device(1)->played();
    EXPECT_GT(std::count(heard.begin(), heard.end(), int16_t(1600 >> 4)), 44'100);
}

// What the first pair plays is the same, sample for sample, whether or not the second
// pair's device hangs and is reopened meanwhile.
TEST_F(OutputWatchTest, TheOtherOutputIsUnchangedSampleForSample) {
    // Both runs last 30 s of virtual time, 5 + 25 or 5 + 9 + 16, so the recordings can be compared
    // in full. The samples are copied before the player is finished.
    auto firstPair = [&](bool fault) {
        begin();
        sim().runFor(5000);
        if (fault) {
            VirtualPcmBehaviour held;
            held.holdBuffers = true;
            behave(held);
            sim().runFor(9000);
            behave({});
            sim().runFor(16'000);
        } else {
            sim().runFor(25'000);
        }
        std::vector<int16_t> played = sim().devices().device(0)->played();
        sim().finish();
        return played;
    };
    const std::vector<int16_t> calm = firstPair(false);
    // The faulty run has to come second, because health() below reads the player started last.
    const std::vector<int16_t> faulty = firstPair(true);
    EXPECT_GE(health().faults, 1);
    EXPECT_EQ(health().recoveries, 1);
    // Checked first because std::mismatch is given no end for the second range and would read past
    // a shorter one.
    ASSERT_EQ(calm.size(), faulty.size());
    const auto differ = std::mismatch(calm.begin(), calm.end(), faulty.begin());
    EXPECT_TRUE(differ.first == calm.end())
        << "first differs at frame " << (differ.first - calm.begin()) / 2 << ": " << *differ.first
        << " against " << *differ.second;
}

TEST_F(OutputWatchTest, TheAlertProgramGetsEachFaultAndRecoveryAsArguments) {
    const std::string out = root() + "/alerts.txt";
    // The space in the name makes the quotes in the setting necessary: without them the path would
    // be split.
    const std::string script = root() + "/alert me.sh";
    {
        // The block closes the stream, so the script is completely written before it is run.
        std::ofstream s(script);
        s << "#!/bin/sh\necho \"$1|$2|$3|$4\" >> \"" << out << "\"\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    iniSetString(settings(), setting::kSettings, "outputalertprogram", "\"" + script + "\"");
    begin();
    sim().runFor(5000);
    VirtualPcmBehaviour held;
    held.holdBuffers = true;
    behave(held);
    ASSERT_TRUE(runUntil([&] { return health().faults == 1; }, 10'000));
    behave({});
    ASSERT_TRUE(runUntil([&] { return health().recoveries == 1; }));
    // The script is a real process and does not follow the virtual clock, so its output is awaited
    // in real time. A recovery carries the reason of the fault it ends.
    EXPECT_TRUE(test::eventually([&] {
        return test::readText(out) ==
               "fault|2|2|no progress for 2 s\nrecovery|2|2|no progress for 2 s\n";
    })) << test::readText(out);

    // The output index 0 is passed as "1", while device 3 stays "3". Arguments from the setting
    // come before the added ones.
    EXPECT_EQ(OutputWatch::alertArguments("\"/opt/my tools/alert\" -v", "fault", 0, 3,
                                          OutputFault::silent),
              (std::vector<std::string>{"/opt/my tools/alert", "-v", "fault", "1", "3",
                                        "silent output"}));
}

TEST_F(OutputWatchTest, AnAlertProgramThatCannotStartIsLogged) {
    iniSetString(settings(), setting::kSettings, "outputalertprogram", root() + "/no-such-program");
    begin();
    sim().runFor(5000);
    VirtualPcmBehaviour held;
    held.holdBuffers = true;
    behave(held);
    ASSERT_TRUE(runUntil([&] { return health().faults == 1; }, 10'000));
    EXPECT_EQ(lines("Unable to run output alert program: " + root() + "/no-such-program"), 1u);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// Keeps its own copies of the texts, since a string_view need not outlive the call.
class RecordingHealth final : public ServiceHealth {
public:
    void ready(std::string_view status) override { readies.emplace_back(status); }
    void alive(std::string_view status) override { alives.emplace_back(status); }
    std::vector<std::string> readies;
    std::vector<std::string> alives;
};

// The service manager hears "ready" once and keep-alives while the output advances, also
// while nothing is to play; none while the only output hangs, and again once it is back.
TEST_F(OutputWatchTest, TheServiceIsKeptAliveOnlyWhileTheEngineAdvances) {
    // With a single pair, no second output can advance and keep the service alive during the hang.
    iniSetInt(settings(), "zones", "count", 2);
    iniSetBool(settings(), setting::kSettings, "autoselectmusic", false);
    RecordingHealth health;
    SimulationOptions o;
    o.dataRoot = root();
    o.startMs = test::wallMs("2026-03-02 10:00:00");
    o.view = &view_;
    o.serviceHealth = &health;
    // Declared after health, so it is destroyed first and its pointer to health stays valid.
    SimulatedPlayer sim(o);
    sim.start();
    EXPECT_EQ(health.readies, std::vector<std::string>{"Player suspended"});
    sim.runFor(2000);
    EXPECT_FALSE(health.alives.empty()); // nothing to play is no fault
    sim.controller().playlist().appendEntry(
        makeItemEntry(kCategoryMusic, folder(true) + "/Track.raf", 0));
    iniSetBool(settings(), setting::kSettings, "playlistloop", true);
    sim.runFor(3000);
    ASSERT_FALSE(health.alives.empty());
    EXPECT_EQ(health.alives.back(), "Playing: Track");

    platform::VirtualPcmBehaviour held;
    held.holdBuffers = true;
    held.keepSamples = true;
    sim.devices().setBehaviour(0, held);
    // runUntil steps the fixture's player, not this local one, hence a loop of its own, here at
    // most 10 s.
    for (int i = 0; i < 100 && sim.controller().outputWatch().health(0).faults == 0; ++i)
        sim.runFor(100);
    ASSERT_EQ(sim.controller().outputWatch().health(0).faults, 1);
    // Counted only once the fault is noted, as keep-alives may still arrive before that.
    const size_t before = health.alives.size();
    sim.runFor(5000);
    EXPECT_EQ(health.alives.size(), before);
    sim.devices().setBehaviour(0, {});
    for (int i = 0; i < 600 && sim.controller().outputWatch().health(0).recoveries == 0; ++i)
        sim.runFor(100);
    sim.runFor(1000);
    EXPECT_GT(health.alives.size(), before);
    sim.finish();
}

} // namespace
} // namespace kav
