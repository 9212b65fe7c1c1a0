// The player states, the outputs and the timers of the controller, on virtual devices
// and a virtual clock.
#include "control/PlayerController.h"

#include "control/HeadlessView.h"
#include "control/PasswordLock.h"
#include "control/PlayerReadout.h"
#include "control/PlayerTexts.h"
#include "control/SteppedScheduler.h"
#include "core/ItemFiles.h"
#include "platform/VirtualPcmDevice.h"
#include "playback/PlaylistEntry.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;
using Lines = std::vector<std::string>;

// Adds the gtest fixture to ControllerFixture, so each test gets its own settings, library folder,
// recording view and simulated player. A test writes its settings and items first and then calls
// startAt, which brings up the controller on the virtual clock.
class PlayerControllerTest : public ::testing::Test, public ControllerFixture {
protected:
    // Compares whole messages, not parts of them, so the caller has to give the complete text of
    // the line. The date picks the daily log to search.
    bool hasLine(const char* date, std::string_view line) {
        const Lines log = systemLog(date);
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(PlayerControllerTest, StartsAsAutostartSaysAndWritesRunAndExit) {
    struct Case {
        bool autostart;
        std::string_view notice;
    };
    for (const Case& c : {Case{true, "Player \"Default\" is suspended."},
                          Case{false, "Player \"Default\" is off."}}) {
        SCOPED_TRACE(c.autostart);
        iniSetBool(settings(), setting::kSettings, "autostart", c.autostart);
        view_.notices.clear();
        startAt("2026-03-02 10:00:00");
        EXPECT_EQ(player().playerStopped(), !c.autostart);
        EXPECT_EQ(player().suspended(), c.autostart); // on, but nothing to play
        ASSERT_FALSE(view_.notices.empty());
        EXPECT_EQ(view_.notices.front(), c.notice);
        sim().finish();
        const Lines log = systemLog("2026-03-02");
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(std::count(log.begin(), log.end(), "KAV Ambiora Run"), 1);
        EXPECT_EQ(log.back(), "KAV Ambiora Exit");
        std::filesystem::remove_all(root() + "/Logs");
    }
}

TEST_F(PlayerControllerTest, PlayNowWhileStoppedStopsAgainAfterTheAnnouncement) {
    iniSetBool(settings(), setting::kSettings, "autostart", false);
    announcement("Ann", 2.0);
    startAt("2026-03-02 10:00:00");
    ASSERT_TRUE(player().playerStopped());
    EXPECT_EQ(player().onRemoteCommand(kRemotePlayNow, std::string("Ann")), 1);
    EXPECT_TRUE(player().output(0).isOpen());
    sim().runFor(15'000); // 2 s of announcement, 7 s of run-out
    EXPECT_TRUE(player().playerStopped());
    EXPECT_FALSE(player().output(0).isOpen());
    EXPECT_FALSE(player().playerOn());
    EXPECT_EQ(player().playlist().count(), 0);
    EXPECT_EQ(player().onRemoteCommand(kRemoteIsStopped, std::nullopt), 1);
    EXPECT_EQ((Lines(view_.notices.end() - 2, view_.notices.end())),
              (Lines{"Player \"Default\" is on.", "Player \"Default\" is off."}));
    EXPECT_TRUE(hasLine("2026-03-02", "Announcement: Ann"));
    EXPECT_TRUE(hasLine("2026-03-02", "Playlist -- Stop"));
    EXPECT_EQ(test::logMessages(logFile(kAnnouncementsLog, "2026-03-02")), Lines{"Ann"});
}

// An exact-time entry starts on the frame that plays at its moment, on the outputs that
// play: what plays before it is cut there (the item before it ends long after the moment,
// just after it, or before it, and then silence until the moment, also for longer than the
// mix's running margin). One queued too late for the outputs' read-ahead (2 s before its
// moment) is started by the exact-time watch's cut instead, in its second.
TEST_F(PlayerControllerTest, ExactTimeEntryStartsOnTheFrameOfItsMoment) {
    struct Case {
        double trackSeconds;
        int atSecond;
        int queuedSecond; // when the entry is queued
        bool onTheFrame;  // started by the outputs that play, on its frame
    };
    for (const Case& c : {Case{60.0, 20, 0, true}, Case{22.0, 20, 0, true}, Case{12.0, 20, 0, true},
                          Case{5.0, 50, 0, true}, Case{60.0, 20, 18, false}}) {
        SCOPED_TRACE(std::to_string(c.trackSeconds) + " " + std::to_string(c.queuedSecond));
        const std::string track = music("Track", c.trackSeconds, 1600);
        const std::string timed = announcement("Timed", 3.0, 4800);
        SimulatedPlayer& sim = startAt("2026-03-02 10:00:00", {"kav"}, true);
        const int64_t startMs = test::wallMs("2026-03-02 10:00:00");
        player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
        const Moment at = startMs / 1000 + c.atSecond;
        sim.runUntil(startMs + c.queuedSecond * 1000);
        player().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, timed, at));
        sim.settle();
        ASSERT_TRUE(player().output(0).isOpen());
        const auto first = sim.devices().device(0);
        ASSERT_NE(first, nullptr);
        sim.runUntil((at + 5) * 1000);

        const auto device = sim.devices().device(0);
        const std::vector<int16_t> heard = device->played();
        const auto announcement = std::find(heard.begin(), heard.end(), int16_t(4800 >> 4));
        ASSERT_NE(announcement, heard.end());
        if (c.onTheFrame) {
            EXPECT_TRUE(device == first) << "the outputs were opened again";
            const int64_t frame = (announcement - heard.begin()) / 2;
            EXPECT_EQ(frame, int64_t(c.atSecond) * 44100);
            const int64_t musicFrames =
                int64_t(std::count(heard.begin(), announcement, int16_t(1600 >> 4))) / 2;
            EXPECT_EQ(musicFrames, int64_t(std::min<double>(c.trackSeconds, c.atSecond) * 44100));
        } else {
            // Cut by closing the outputs: the announcement is the first of the new ones.
            EXPECT_TRUE(device != first);
            EXPECT_EQ(announcement, heard.begin());
        }
        const auto log = test::timedLog(logFile(kSystemLog, "2026-03-02"));
        const auto line = std::find_if(log.begin(), log.end(), [](const auto& l) {
            return l.second == "Announcement: Timed";
        });
        ASSERT_NE(line, log.end());
        EXPECT_EQ(line->first, 10 * 3600 + c.atSecond);
        EXPECT_EQ(player().playlist().count(), 0);
        sim.finish();
        std::filesystem::remove_all(root() + "/Logs");
    }
}

TEST_F(PlayerControllerTest, StartingWithATimedEntryAtTheHeadWaitsForItsMoment) {
    iniSetBool(settings(), setting::kSettings, "autostart", false);
    const std::string timed = announcement("Timed", 3.0, 4800);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00", {"kav"}, true);
    const Moment at = test::wallMs("2026-03-02 10:00:20") / 1000;
    player().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, timed, at));
    sim.runFor(5'000);
    ASSERT_FALSE(player().output(0).isOpen());
    player().startPlayer();
    sim.settle();
    ASSERT_TRUE(player().output(0).isOpen());
    const auto first = sim.devices().device(0);
    sim.runUntil(test::wallMs("2026-03-02 10:00:25"));
    // Silence from the start at 10:00:05 until the frame of 10:00:20.
    EXPECT_TRUE(sim.devices().device(0) == first);
    const std::vector<int16_t> heard = first->played();
    const auto announcement = std::find(heard.begin(), heard.end(), int16_t(4800 >> 4));
    ASSERT_NE(announcement, heard.end());
    EXPECT_EQ((announcement - heard.begin()) / 2, 15 * 44100);
    const auto log = test::timedLog(logFile(kSystemLog, "2026-03-02"));
    const auto line = std::find_if(log.begin(), log.end(),
                                   [](const auto& l) { return l.second == "Announcement: Timed"; });
    ASSERT_NE(line, log.end());
    EXPECT_EQ(line->first, 10 * 3600 + 20);
}

// An output that does not open is named in the System Log with the reason; the others play.
TEST_F(PlayerControllerTest, AnOutputThatCannotOpenIsLoggedWithItsReason) {
    iniSetInt(settings(), "zones", "count", 4);
    iniSetInt(settings(), "zones", "sounddevice2", 1);
    iniSetInt(settings(), "zones", "sounddevice4", 12);
    const std::string a = music("A", 2.0, 1600);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00", {"kav"}, true);
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, a, 0));
    sim.settle();
    sim.runFor(500);
    EXPECT_TRUE(player().output(0).isOpen());
    EXPECT_FALSE(player().output(1).isOpen());
    EXPECT_TRUE(hasLine("2026-03-02",
                        "ERROR: Sound output 2 (device 12) could not be opened: no such device"));
}

TEST_F(PlayerControllerTest, PlayerRestartCommandReopensTheOutputs) {
    const std::string a = music("A", 2.0, 1600);
    const std::string b = music("B", 2.0, 3200);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00", {"kav"}, true);
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, a, 0));
    player().playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, b, 0));
    sim.settle();
    const auto first = sim.devices().device(0);
    sim.runFor(3'000);
    const auto second = sim.devices().device(0);
    ASSERT_NE(first, second);
    EXPECT_TRUE(player().output(0).isOpen());
    EXPECT_FALSE(player().playerStopped());
    // A ended its own output; B starts the new one from its first frame.
    EXPECT_EQ(int64_t(first->played().size()) / 2, 2 * 44100);
    ASSERT_FALSE(second->played().empty());
    EXPECT_EQ(second->played()[0], 3200 >> 4);
    const Lines log = systemLog("2026-03-02");
    const Lines expected{"Music start: A", "Playlist -- Restart", "Music start: B"};
    EXPECT_NE(std::search(log.begin(), log.end(), expected.begin(), expected.end()), log.end());
}

TEST_F(PlayerControllerTest, SuspendAndResumeAroundALibraryChange) {
    iniSetBool(settings(), setting::kSettings, "autoselectmusic", true);
    music("Keep", 20.0);
    std::string gone = music("Gone", 20.0);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00");
    sim.runFor(2'000);
    ASSERT_TRUE(player().output(0).isOpen());
    view_.notices.clear();

    player().suspendPlayer();
    EXPECT_TRUE(player().suspended());
    EXPECT_TRUE(player().playerStopped());
    EXPECT_FALSE(player().output(0).isOpen());
    EXPECT_EQ(view_.notices,
              (Lines{"Player \"Default\" is off.", "Player \"Default\" is suspended."}));
    player().playlist().removeAllByPath(gone);
    ASSERT_TRUE(deleteItem(gone));

    player().resumePlayer();
    EXPECT_FALSE(player().suspended());
    EXPECT_FALSE(player().playerStopped());
    sim.runFor(60'000);
    EXPECT_TRUE(player().output(0).isOpen());
    const Lines musicLog = test::logMessages(logFile(kMusicLog, "2026-03-02"));
    ASSERT_FALSE(musicLog.empty());
    EXPECT_EQ(musicLog.back(), "Keep");

    // A player stopped by the user stays as it is.
    player().stopPlayer();
    view_.notices.clear();
    player().suspendPlayer();
    player().resumePlayer();
    EXPECT_TRUE(player().playerStopped());
    EXPECT_FALSE(player().suspended());
    EXPECT_TRUE(view_.notices.empty());
}

// The headless view has nobody to ask for a password, so a guarded command is refused and logged,
// whichever way it arrives.
TEST_F(PlayerControllerTest, PasswordGuardedStopIsRefusedByTheHeadlessView) {
    // Declared before the simulated player, which keeps a pointer to it through its options.
    // Locals are destroyed in reverse order, so the view outlives its user.
    HeadlessView headless(false);
    SimulationOptions o;
    o.dataRoot = root();
    o.startMs = test::wallMs("2026-03-02 10:00:00");
    o.view = &headless;
    SimulatedPlayer sim(o);
    sim.start();
    ASSERT_TRUE(sim.controller().setPassword("secret"));
    iniSetInt(settings(), "security", "code", kLockStopPlayer);
    // A leading dollar sign marks the protected form of a stored password.
    EXPECT_EQ(iniGetString(settings(), "security", "password", "").rfind('$', 0), 0u);

    sim.controller().onCommandLine({"kav", "-stop"});
    EXPECT_FALSE(sim.controller().playerStopped());
    // The answer is 1 although the stop is refused, so a caller learns from it only that the
    // command was taken, not that the player stopped.
    EXPECT_EQ(sim.controller().onRemoteCommand(kRemoteStop, std::nullopt), 1);
    EXPECT_FALSE(sim.controller().playerStopped());
    // Skip is not guarded by this code: with the player stopped and idle it drops the head.
    sim.controller().playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
    // The flag is set directly, because both ways of stopping tried above are refused under this
    // lock.
    sim.controller().engine().flags().playerStopped = true;
    sim.controller().skipCurrent();
    EXPECT_EQ(sim.controller().playlist().count(), 0);
    sim.finish();
    // One refusal comes from the command line and one from the remote command. The skip adds none.
    EXPECT_EQ(systemLines("2026-03-02", "Password required for \"Stop Player\" - refused"), 2u);
}

TEST_F(PlayerControllerTest, ExitAsksWhetherToGoOnPlayingWhileThePlayerIsOn) {
    iniSetBool(settings(), setting::kSettings, "autoselectmusic", true);
    music("Track", 30.0);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00");
    sim.runFor(1'000);
    ASSERT_TRUE(player().playerOn());
    struct Case {
        Question::Answer answer;
        bool ended;
        int hidden;
    };
    for (const Case& c :
         {Case{Question::Answer::yes, false, 1}, Case{Question::Answer::cancel, false, 1},
          Case{Question::Answer::no, true, 1}}) {
        view_.answer = c.answer;
        player().exitProgram(true);
        EXPECT_EQ(player().ended(), c.ended);
        EXPECT_EQ(view_.hidden, c.hidden);
    }
    ASSERT_FALSE(view_.questions.empty());
    EXPECT_EQ(view_.questions.back().text,
              "Do you want KAV to continue playing in the background?");
    EXPECT_FALSE(player().output(0).isOpen());
}

TEST_F(PlayerControllerTest, TheScriptOfAPlugInHoldsTheOutputsUntilItIsDone) {
    const std::string a = music("A", 3.0);
    SimulatedPlayer& sim = startAt("2026-03-02 10:00:00");
    player().engine().flags().externalProgramRunning = true;
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, a, 0));
    sim.runFor(1'000);
    EXPECT_FALSE(player().output(0).isOpen());
    player().engine().flags().externalProgramRunning = false;
    sim.runFor(150);
    EXPECT_TRUE(player().output(0).isOpen());
}

// The first zone pair's device will not open: the second pair plays the programme, and the
// playlist's changes leave its output playing instead of reopening every output.
TEST_F(PlayerControllerTest, TheOtherPairsPlayWhenTheFirstPairsDeviceWillNotOpen) {
    iniSetInt(settings(), "zones", "count", 4);
    iniSetInt(settings(), "zones", "sounddevice2", 1);
    iniSetInt(settings(), "zones", "sounddevice4", 2);
    iniSetBool(settings(), setting::kSettings, "autoselectmusic", true);
    music("Track", 3.0, 1600);
    startAt("2026-03-02 10:00:00", {"kav"}, true, [](SimulatedPlayer& s) {
        s.devices().setBehaviour(
            0, {platform::PcmResult::failed, platform::PcmResult::failed, false, true});
    });
    sim().runFor(20'000);
    EXPECT_EQ(systemLines("2026-03-02", "ERROR: Sound output 1 (device 1) could not be opened"),
              1u);
    EXPECT_GE(systemLines("2026-03-02", "Music start: Track"), 5u);
    auto second = sim().devices().device(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->opens(), 1);
    const std::vector<int16_t> heard = second->played();
    EXPECT_GT(std::count(heard.begin(), heard.end(), int16_t(1600 >> 4)), 44'100 * 2 * 10);
}

// A Player Stop command lets the outputs run out and close; then nothing plays, and the
// status and the remaining time say so.
TEST_F(PlayerControllerTest, TheStatusIsClearedWhenTheOutputsEnd) {
    music("Track", 2.0);
    startAt("2026-03-02 10:00:00");
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, folder(true) + "/Track.raf", 0));
    player().playlist().appendEntry(makeCommandEntry(kPlayerStopText));
    sim().runFor(20'000);
    EXPECT_FALSE(player().outputsPlaying());
    EXPECT_EQ(player().engine().status().snapshot().state, StatusDisplay::kNoIcon);
    EXPECT_EQ(player().onRemoteCommand(kRemoteRemainingMs, std::nullopt), 0);
}

// What a window reads follows the player through a start and a change of instance, which
// keeps the playlist and so plays on with its next entry.
TEST_F(PlayerControllerTest, AWindowReadsStateStatusPlaylistAndInstance) {
    iniSetBool(settings(), setting::kSettings, "autostart", false);
    const std::string track = music("Track", 30.0);
    const std::string ad = announcement("Ad", 2.0);
    startAt("2026-03-02 10:00:00");
    const PlayerReadout& shown = player();
    auto names = [&] {
        std::vector<std::string> out;
        for (const PlaylistEntry& e : shown.playlistSnapshot()) out.push_back(e.displayName());
        return out;
    };
    EXPECT_TRUE(shown.playerStopped());
    EXPECT_FALSE(shown.playerOn());
    EXPECT_FALSE(shown.outputsPlaying());
    EXPECT_EQ(shown.statusSnapshot().state, StatusDisplay::kNoIcon);
    EXPECT_EQ(shown.instanceName(), "");
    EXPECT_EQ(shown.paths().settingsFile, settings());
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
    player().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, ad, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Track", "Ad"}));

    player().startPlayer();
    sim().runFor(1000);
    EXPECT_FALSE(shown.playerStopped());
    EXPECT_TRUE(shown.playerOn());
    EXPECT_FALSE(shown.suspended());
    EXPECT_TRUE(shown.outputsPlaying());
    const StatusDisplay::Snapshot status = shown.statusSnapshot();
    EXPECT_EQ(status.state, StatusDisplay::kMusic);
    EXPECT_EQ(status.title, "Track");
    EXPECT_EQ(status.lengthMs, 30000);
    EXPECT_EQ(names(), std::vector<std::string>{"Ad"});

    player().onCommandLine({"kav", "-x", "Shop"});
    sim().settle();
    EXPECT_EQ(shown.instanceName(), "Shop");
    EXPECT_EQ(shown.paths().instanceName, "Shop");
    EXPECT_NE(shown.paths().settingsFile, settings());
    // The new instance starts as its own `autostart` says, on, with the entry it kept.
    EXPECT_FALSE(shown.playerStopped());
    EXPECT_TRUE(shown.outputsPlaying());
    EXPECT_EQ(shown.statusSnapshot().title, "Ad");
    EXPECT_TRUE(names().empty());
}

// The first item, the rotation's announcement, is shorter than what the outputs read
// ahead: the scheduler's track follows it at once, without the outputs going off and on.
TEST_F(PlayerControllerTest, AShortFirstItemIsFollowedWithoutAGap) {
    iniSetBool(settings(), setting::kSettings, "autoselectmusic", true);
    iniSetBool(settings(), setting::kSettings, "sequence", true);
    music("Track", 30.0, 1600);
    announcement("Hello", 1.5, 3200);
    startAt("2026-03-02 10:00:00", {"kav"}, true);
    sim().runFor(10'000);
    EXPECT_EQ(std::count(view_.notices.begin(), view_.notices.end(), "Player \"Default\" is off."),
              0);
    const std::vector<int16_t> heard = sim().devices().device(0)->played();
    ASSERT_GE(heard.size(), size_t(2 * 44'100 * 5));
    // From its first sample to 5 s: the announcement, then the track, nothing silent.
    const auto start = std::find(heard.begin(), heard.end(), int16_t(3200 >> 4));
    ASSERT_NE(start, heard.end());
    EXPECT_EQ(std::count(start, start + 2 * 44'100 * 4, int16_t(0)), 0);
}

} // namespace
} // namespace kav
