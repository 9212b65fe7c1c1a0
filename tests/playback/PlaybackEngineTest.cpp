#include "playback/PlaybackEngine.h"

#include "core/ItemFiles.h"
#include "playback/EngineControl.h"
#include "playback/PlaylistSupply.h"
#include "playback/ScreenFlash.h"
#include "playback/ScriptPluginRunner.h"
#include "tests/playback/EngineTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace kav {
namespace {

using test::constant;
using test::firstMismatch;
using test::logMessages;
using test::PlayerFixture;
using Lines = std::vector<std::string>;

class PlaybackEngineTest : public ::testing::Test, public PlayerFixture {
protected:
    // Items of 1 s and 0.5 s at distinct levels.
    std::string a_ = music("A", 44'100, constant(160, 320));
    std::string b_ = music("B", 22'050, constant(16, 32));

    // `bad` queued before B cannot play: B follows from the first frame, the System Log
    // names `errorPath` and the item's log says it could not be played.
    void expectSkippedForB(uint32_t category, const std::string& bad, const std::string& errorPath,
                           std::string_view itemLog) {
        playlist().clear();
        engine().engineReset();
        queue(category, bad);
        queueMusic(b_);
        DeviceMixSource mix(engine(), 0);
        const std::vector<Sample> out = pull(mix, 22'050);
        EXPECT_EQ(firstMismatch(out, {{0, 22'050, 16, 32}}), -1);
        const Lines system = logMessages(log(kSystemLog));
        ASSERT_GE(system.size(), 2u);
        EXPECT_EQ(system[system.size() - 2], "ERROR: Load File Error: \"" + errorPath + "\" ");
        EXPECT_EQ(system.back(), "Music start: B");
        EXPECT_THAT(
            logMessages(log(itemLog)),
            ::testing::Contains("ERROR: Unable to play file: \"" + itemDisplayName(bad) + "\" "));
    }
};

TEST_F(PlaybackEngineTest, PlayerStopCommandStopsWithRunOutAndPausesTheScheduler) {
    queueMusic(a_);
    playlist().appendEntry(makeCommandEntry(kPlayerStopText));
    queueMusic(b_);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    const std::vector<Sample> out = pull(mix, 88'200);
    EXPECT_TRUE(engine().flags().engineStopped);
    EXPECT_TRUE(engine().flags().runOut);
    EXPECT_TRUE(engine().flags().playerStopped);
    EXPECT_EQ(playlist().count(), 1); // B waits for the user's Start
    EXPECT_EQ(mix.length(), 44'100 + DeviceMixSource::kRunOutFrames);
    EXPECT_EQ(firstMismatch(out, {{0, 44'100, 160, 320}, {44'100, 88'200, 0, 0}}), -1);
    EXPECT_EQ(logMessages(log(kSystemLog)), (Lines{"Music start: A", "Playlist -- Stop"}));
}

TEST_F(PlaybackEngineTest, PlayerRestartEndsTheOutputWithTheItemAndTheNextStartsAfresh) {
    queueMusic(a_);
    playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
    queueMusic(b_);
    engine().engineReset();
    {
        DeviceMixSource mix(engine(), 0);
        pull(mix, 44'100 + 4410); // A, then the step at its end
        EXPECT_TRUE(engine().flags().engineStopped);
        EXPECT_FALSE(engine().flags().runOut);
        EXPECT_FALSE(engine().flags().playerStopped);
        EXPECT_EQ(mix.length(), 44'100); // the output ends with A
    }
    // The outputs' stop switches them on again: reset, new mixes, B from its first frame.
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    const std::vector<Sample> out = pull(mix, 22'050);
    EXPECT_EQ(firstMismatch(out, {{0, 22'050, 16, 32}}), -1);
    EXPECT_EQ(logMessages(log(kSystemLog)),
              (Lines{"Music start: A", "Playlist -- Restart", "Music start: B"}));
}

TEST_F(PlaybackEngineTest, MissingRecordIsReportedAndTheNextEntryPlays) {
    for (const bool music : {true, false}) {
        SCOPED_TRACE(music);
        std::string gone = item(music, "Gone", 4410, constant(48, 48));
        const std::string record = gone;
        ASSERT_TRUE(deleteItem(gone));
        expectSkippedForB(music ? kCategoryMusic : kCategoryAnnouncement, record, record,
                          music ? kMusicLog : kAnnouncementsLog);
    }
}

TEST_F(PlaybackEngineTest, UnknownKindsAreDropped) {
    PlaylistEntry odd = makeItemEntry(kCategoryMusic, a_, 0);
    odd.setKind(5, kCategoryMusic);
    playlist().appendEntry(odd);
    queueMusic(b_);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    const std::vector<Sample> out = pull(mix, 22'050);
    EXPECT_EQ(firstMismatch(out, {{0, 22'050, 16, 32}}), -1);
    EXPECT_EQ(logMessages(log(kMusicLog)), (Lines{"B"}));
}

TEST_F(PlaybackEngineTest, LoopModeRequeuesEveryFileAndKeepsThePlaylistLength) {
    iniSetBool(settings(), "settings", "playlistloop", true);
    queueMusic(a_);
    queueMusic(b_);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    // A, B, A, B, A have started by 2.5 s + one block.
    pull(mix, 44'100 + 22'050 + 44'100 + 22'050 + 4410);
    EXPECT_EQ(logMessages(log(kMusicLog)), (Lines{"A", "B", "A", "B", "A"}));
    EXPECT_EQ(playlist().count(), 2);
    const std::vector<PlaylistEntry> left = playlist().snapshot();
    EXPECT_EQ(left[0].pathText(), b_);
    EXPECT_EQ(left[1].pathText(), a_);
    EXPECT_EQ(left[1].durationMs, 1000);
    EXPECT_EQ(left[1].playAt, 0);
}

TEST_F(PlaybackEngineTest, EveryFileItemRewritesTheRotationInterval) {
    struct Case {
        bool fromStart;
        int32_t raw;
        int64_t frames; // at 8000 Hz
        int32_t expected;
    };
    const Case cases[] = {
        {true, 30, 1'487'200, 30},
        {false, 30, 1'487'200, 215}, // a 185.9 s track counts 185 s
        {false, 45, 7999, 45},       // under a second adds nothing
    };
    for (const Case& c : cases) {
        iniSetBool(settings(), "settings", "sequenceplaystart", c.fromStart);
        iniSetInt(settings(), "settings", "sequenceintervalrawsecs", c.raw);
        engine().engineReset();
        const std::string track = item(true, "Long", c.frames, constant(0, 0), 0, 0, 8000, 1);
        queueMusic(track);
        DeviceMixSource mix(engine(), 0);
        pull(mix, 4410);
        dispatcher_.runPending(); // the step's writes are posted
        EXPECT_EQ(iniGetInt(settings(), "settings", "sequenceintervalsecs", -1), c.expected)
            << c.fromStart << " " << c.raw;
    }
}

class RecordingPlugins final : public ScriptPluginRunner, public ScreenFlash {
public:
    void runScriptPlugin(std::string_view command, std::string_view) override {
        commands.emplace_back(command);
    }
    void flashScript(std::string_view script) override { flashed.emplace_back(script); }
    Lines commands, flashed;
};

TEST_F(PlaybackEngineTest, AnnouncementScriptRunsItsCommandAndFlashesTheRest) {
    const std::string ann = announcement("Sale", 4410, constant(16, 16));
    ASSERT_TRUE(writeItemScript(ann, "Big sale today!\r\n--EXEC notify-send sale"));
    RecordingPlugins hooks;
    engine().setScriptPluginRunner(&hooks);
    engine().setScreenFlash(&hooks);
    queue(kCategoryAnnouncement, ann);
    queue(kCategoryAnnouncement, ann);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    pull(mix, 4410); // the first starts with the flash screen off
    iniSetBool(settings(), "settings", "screenflash", true);
    pull(mix, 4410);
    EXPECT_EQ(hooks.commands, (Lines{"--EXEC notify-send sale", "--EXEC notify-send sale"}));
    EXPECT_EQ(hooks.flashed, (Lines{"Big sale today!\r\n"}));
    EXPECT_EQ(logMessages(log(kAnnouncementsLog)), (Lines{"Sale", "Sale"}));
    EXPECT_EQ(logMessages(log(kSystemLog)), (Lines{"Announcement: Sale", "Announcement: Sale"}));

    // Without a runner the command is reported as not run.
    engine().setScriptPluginRunner(nullptr);
    engine().engineReset();
    queue(kCategoryAnnouncement, ann);
    DeviceMixSource again(engine(), 0);
    pull(again, 4410);
    const Lines system = logMessages(log(kSystemLog));
    ASSERT_EQ(system.size(), 4u);
    EXPECT_EQ(system[2], "Unable to run plugin: --EXEC notify-send sale");
    EXPECT_EQ(system[3], "Announcement: Sale");
}

TEST_F(PlaybackEngineTest, TemporaryFilePlaysAtAnnouncementVolumeAndIsDeletedAfterwards) {
    iniSetDb(settings(), "zones", "annvolume1", kDbSilence);
    const std::string raw = root_.file("remote.aud");
    std::string bytes;
    for (int i = 0; i < 22'050; ++i) bytes += {char(1000 & 0xFF), char(1000 >> 8)}; // 1 s at 1000
    test::writeText(raw, bytes);
    playlist().appendEntry(makeTemporaryEntry(raw));
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    const std::vector<Sample> out = pull(mix, 44'100);
    EXPECT_EQ(engine().status().snapshot().title, "ZAZuzizur");
    EXPECT_EQ(engine().status().snapshot().lengthMs, 0);
    EXPECT_EQ(engine().cueOutFrames(), 0);
    EXPECT_EQ(logMessages(log(kSystemLog)), (Lines{"ZAZuzizur Announcement"}));
    // Mid-file, after the resampler's run-in: left at 0 dB, right muted.
    EXPECT_NEAR(out[2 * 22'050], 16'000, 160);
    EXPECT_EQ(out[2 * 22'050 + 1], 0);
    engine().engineReset(); // lets go of the stream
    EXPECT_FALSE(std::filesystem::exists(raw));
}

class FakeControl final : public EngineControl {
public:
    explicit FakeControl(Dispatcher& d) : dispatcher_(d) {}
    Dispatcher& dispatcher() override { return dispatcher_; }
    void turnOutputsOff() override {
        ++outputsOff;
        if (cut) cut();
    }
    bool outputsPlaying() const override { return playing; }
    bool askPassword(std::string_view action) override {
        asked.emplace_back(action);
        return granted;
    }
    Dispatcher& dispatcher_;
    std::function<void()> cut; // what stopping and reopening the outputs does
    int outputsOff = 0;
    bool playing = true;
    bool granted = true;
    Lines asked;
};

TEST_F(PlaybackEngineTest, ExactTimeCutsTheOutputWhenTheHeadIsDue) {
    FakeControl control(dispatcher_);
    engine().checkExactTime(control);
    EXPECT_FALSE(dispatcher_.timerArmed(kExactTimeTimer)); // no timed head

    playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, a_, clock_.now() + 10));
    engine().checkExactTime(control);
    ASSERT_TRUE(dispatcher_.timerArmed(kExactTimeTimer));
    EXPECT_EQ(dispatcher_.nextDeadlineMs(), clock_.tickMs() + 9300); // 700 ms early
    const Moment due = clock_.now() + 10;
    clock_.advanceMs(9300);
    dispatcher_.runDue(); // 9.3 s on, in whole seconds 1 s left: re-armed for 300 ms
    EXPECT_EQ(control.outputsOff, 0);
    EXPECT_EQ(dispatcher_.nextDeadlineMs(), clock_.tickMs() + 300);
    // It keeps looking every 300 ms until the moment has come, and cuts then.
    for (int i = 0; i < 10 && control.outputsOff == 0; ++i) {
        ASSERT_LT(clock_.now(), due);
        clock_.advanceMs(*dispatcher_.nextDeadlineMs() - clock_.tickMs());
        dispatcher_.runDue();
    }
    EXPECT_EQ(control.outputsOff, 1);
    EXPECT_EQ(clock_.now(), due);
    EXPECT_FALSE(dispatcher_.timerArmed(kExactTimeTimer));

    // A moment already past cuts at once.
    playlist().removeEntryAt(0);
    playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, a_, clock_.now() - 60));
    engine().checkExactTime(control);
    EXPECT_EQ(control.outputsOff, 2);
}

// A timed entry behind an item, with the output reading 64 blocks ahead of the clock.
// Due in 3 s behind an item that ends in 1 s it is not taken at the item's end but by the
// outputs the exact-time cut opens again; so too when the item's end is read just after
// the moment and before the cut. One whose moment has passed follows the item at once;
// without a cut the waiting entry is taken some seconds after its moment.
TEST_F(PlaybackEngineTest, TimedHeadEntryWaitsForItsMomentAndTheCut) {
    const std::string timed = announcement("Timed", 22'050, constant(4800, 4800));
    // Its end is read 3.1 s on, between the moment and the cut 300 ms later.
    const std::string longer = music("Longer", 418'949, constant(160, 320));
    struct Case {
        const char* name;
        const std::string& item;
        int64_t itemFrames;
        int64_t aheadSeconds;
        bool watch; // timer 7 runs and cuts the outputs
        int64_t stepFromMs, stepBeforeMs;
        int stepMix; // which output took it: 1 the first, 2 the one after the cut
    };
    const int64_t lateMs = PlaybackEngine::kCutWaitSeconds * 1000;
    const Case cases[] = {
        {"cut at its second", a_, 44'100, 3, true, 3000, 4000, 2},
        {"item read to its end before the cut", longer, 418'949, 3, true, 3000, 4000, 2},
        {"moment passed", a_, 44'100, -60, true, 0, 1, 1},
        {"no cut comes", a_, 44'100, 3, false, 3000 + lateMs, 4000 + lateMs, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playlist().clear();
        dispatcher_.killTimer(kExactTimeTimer);
        const int64_t startMs = clock_.nowMs();
        ASSERT_EQ(startMs % 1000, 0);
        engine().engineReset();
        queueMusic(c.item);
        playlist().appendEntry(
            makeItemEntry(kCategoryAnnouncement, timed, clock_.now() + c.aheadSeconds));

        std::vector<std::vector<Sample>> heard(1);
        auto mix = std::make_unique<DeviceMixSource>(engine(), 0);
        std::vector<Sample> block(2 * test::kBlockFrames);
        int64_t stepMs = -1, stepFrame = -1;
        int stepMix = 0;
        int64_t leastAhead = INT64_MAX; // of the mix's length over its position
        auto readBlock = [&] {
            const int64_t frame = int64_t(heard.back().size() / 2);
            mix->read(block);
            heard.back().insert(heard.back().end(), block.begin(), block.end());
            if (stepMs >= 0) return;
            leastAhead = std::min(leastAhead, mix->length() - mix->position());
            if (playlist().count() == 0) {
                stepMs = clock_.nowMs() - startMs;
                stepFrame = frame;
                stepMix = int(heard.size());
            }
        };
        // The output fills its queue at once, then takes a block every 100 ms.
        auto fillQueue = [&] {
            for (int i = 0; i < 64; ++i) readBlock();
        };
        FakeControl control(dispatcher_);
        control.cut = [&] {
            mix.reset();
            engine().engineReset();
            mix = std::make_unique<DeviceMixSource>(engine(), 0);
            heard.emplace_back();
            fillQueue();
        };
        fillQueue();
        // The playlist-changed handler runs the watch once the item has been taken.
        if (c.watch) engine().checkExactTime(control);
        for (int tick = 0; tick < 100; ++tick) {
            clock_.advanceMs(100);
            dispatcher_.runDue();
            readBlock();
        }

        EXPECT_GE(stepMs, c.stepFromMs);
        EXPECT_LT(stepMs, c.stepBeforeMs);
        ASSERT_EQ(stepMix, c.stepMix);
        EXPECT_EQ(int(heard.size()), c.stepMix);
        // However long the entry waits, the output never comes near the mix's end.
        EXPECT_GE(leastAhead, DeviceMixSource::kRunningMarginFrames);
        // The item, then silence until the entry started, which plays from its first frame.
        const int64_t silentTo = c.stepMix == 1 ? stepFrame : int64_t(heard[0].size() / 2);
        EXPECT_EQ(
            firstMismatch(heard[0], {{0, c.itemFrames, 160, 320}, {c.itemFrames, silentTo, 0, 0}}),
            -1);
        EXPECT_EQ(firstMismatch(heard[size_t(stepMix - 1)],
                                {{stepFrame, stepFrame + 22'050, 4800, 4800}}),
                  -1);
        if (c.aheadSeconds < 0) {
            EXPECT_EQ(stepFrame, c.itemFrames);
        }
        mix.reset();
        while (clock_.nowMs() % 1000 != 0) clock_.advanceMs(100);
    }
}

TEST_F(PlaybackEngineTest, SkipCutsTheItemOrDropsTheHeadWhenStopped) {
    FakeControl control(dispatcher_);
    queueMusic(a_);
    queueMusic(b_);

    control.granted = false;
    engine().skipCurrent(control);
    EXPECT_EQ(control.asked, (Lines{"Skip to Next Track"}));
    EXPECT_EQ(control.outputsOff, 0);
    EXPECT_EQ(playlist().count(), 2);

    control.granted = true;
    engine().skipCurrent(control);
    EXPECT_EQ(control.outputsOff, 1);
    EXPECT_EQ(playlist().count(), 2);

    engine().flags().playerStopped = true;
    control.playing = false;
    engine().skipCurrent(control);
    EXPECT_EQ(control.outputsOff, 1);
    ASSERT_EQ(playlist().count(), 1);
    EXPECT_EQ(playlist().snapshot()[0].pathText(), b_);
}

// The step's writes and its playlist change are posted, and go out in that order: whoever
// hears of the change (the scheduler) finds the logs and the rotation interval written.
TEST_F(PlaybackEngineTest, TheStepsWritesAndChangeArePostedInOrder) {
    int changes = 0;
    Lines systemAtChange;
    int32_t intervalAtChange = 0;
    const std::string systemLog = paths_.logsFolder + "/System Log 2006-12-25.txt";
    player_.observePlaylist([&] {
        ++changes;
        if (std::filesystem::exists(systemLog)) systemAtChange = logMessages(systemLog);
        intervalAtChange = iniGetInt(settings(), "settings", "sequenceintervalsecs", -1);
    });
    iniSetInt(settings(), "settings", "sequenceintervalrawsecs", 77);
    queueMusic(a_);
    dispatcher_.runPending();
    EXPECT_EQ(changes, 1);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    pull(mix, 4410);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(std::filesystem::exists(systemLog));
    dispatcher_.runPending();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(systemAtChange, (Lines{"Music start: A"}));
    EXPECT_EQ(intervalAtChange, 77);
}

// A head timed far ahead, half an hour or decades, holds nothing up: the entries behind it
// play, and it stays at the head for its cut.
TEST_F(PlaybackEngineTest, ATimedHeadFarAheadLetsTheEntriesBehindItPlay) {
    for (const Moment at : {clock_.now() + 1800, Moment{3'976'214'400} /* 2096 */}) {
        SCOPED_TRACE(at);
        playlist().clear();
        engine().engineReset();
        playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, a_, at));
        queueMusic(a_);
        queueMusic(b_);
        DeviceMixSource mix(engine(), 0);
        const std::vector<Sample> out = pull(mix, 44'100 + 22'050);
        EXPECT_EQ(firstMismatch(out, {{0, 44'100, 160, 320}, {44'100, 66'150, 16, 32}}), -1);
        ASSERT_EQ(playlist().count(), 1);
        EXPECT_EQ(playlist().headPlayAt(), at);
        EXPECT_FALSE(engine().flags().engineStopped);
    }
}

// Once the watch has decided to cut for a due head, the outputs take nothing more, so the
// entry is left for the outputs the cut opens; had the outputs taken it before the watch
// looked, there is nothing to cut for.
TEST_F(PlaybackEngineTest, TheOutputsTakeNothingBetweenTheCutAndTheirStop) {
    const std::string timed = announcement("Timed", 22'050, constant(4800, 4800));
    FakeControl control(dispatcher_);
    engine().engineReset();
    queueMusic(b_);
    DeviceMixSource mix(engine(), 0);
    pull(mix, 4410);
    playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, timed, clock_.now()));
    engine().checkExactTime(control);
    EXPECT_EQ(control.outputsOff, 1);
    // The outputs read on until they are stopped: past B's end, without taking the entry.
    const std::vector<Sample> out = pull(mix, 44'100);
    EXPECT_EQ(firstMismatch(out, {{0, 17'640, 16, 32}, {17'640, 44'100, 0, 0}}), -1);
    EXPECT_EQ(playlist().count(), 1);

    // Taken by the outputs before the watch ran: nothing is cut.
    engine().engineReset();
    DeviceMixSource again(engine(), 0);
    pull(again, 4410);
    EXPECT_EQ(playlist().count(), 0);
    engine().checkExactTime(control);
    EXPECT_EQ(control.outputsOff, 1);
}

// Audio that is missing, not audio at all, or of an unknown type: the error lines instead of
// a start, nothing queued, the next entry at once, and the item noted as failed until its
// files change.
TEST_F(PlaybackEngineTest, UnplayableAudioIsReportedNotPlayed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& record)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const std::string& r) { std::filesystem::remove(itemAudioPath(r)); }},
        {"not audio",
         [](const std::string& r) { test::writeText(itemAudioPath(r), "not a wave file"); }},
        {"empty", [](const std::string& r) { test::writeText(itemAudioPath(r), ""); }},
        {"unknown type", [](const std::string& r) { setItemAudioType(r, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = music(std::string("Bad ") + c.name, 44'100, constant(800, 800));
        c.spoil(bad);
        expectSkippedForB(kCategoryMusic, bad, itemAudioPath(bad), kMusicLog);
        EXPECT_EQ(logMessages(log(kMusicLog)).back(), "B");
        EXPECT_TRUE(player_.failedItems().isFailed(bad));
        // Mended, it is an item like any other again.
        setItemAudioType(bad, kAudioWav);
        test::writeWav(itemAudioPath(bad), 44'100, 2, 4410, constant(800, 800));
        EXPECT_FALSE(player_.failedItems().isFailed(bad));
    }
}

// The outputs read seconds ahead: when a short item ends before the scheduler has heard
// that the playlist changed, the step waits for it instead of stopping the engine.
TEST_F(PlaybackEngineTest, ADryPlaylistWaitsForTheSchedulerOncePerChange) {
    struct Supply final : PlaylistSupply {
        std::function<void()> pass;
        int asked = 0;
        void awaitSupply(int64_t limitMs) override {
            EXPECT_EQ(limitMs, PlaybackEngine::kSupplyWaitMs);
            ++asked;
            if (pass) pass();
        }
    } supply;
    engine().setPlaylistSupply(&supply);
    supply.pass = [&] { queueMusic(b_); };
    engine().engineReset();
    queueMusic(a_);
    DeviceMixSource mix(engine(), 0);
    std::vector<Sample> out = pull(mix, 44'100 + 22'050);
    EXPECT_EQ(firstMismatch(out, {{0, 44'100, 160, 320}, {44'100, 66'150, 16, 32}}), -1);
    EXPECT_EQ(supply.asked, 1);
    // A pass that queues nothing is asked once; the engine then stops as on an empty list.
    supply.pass = nullptr;
    out = pull(mix, 3 * 4410);
    EXPECT_EQ(supply.asked, 2);
    EXPECT_TRUE(engine().flags().engineStopped);
    EXPECT_TRUE(engine().flags().runOut);
    // Not while the player is stopped.
    engine().engineReset();
    engine().flags().playerStopped = true;
    queueMusic(b_);
    DeviceMixSource stopped(engine(), 0);
    pull(stopped, 2 * 22'050);
    EXPECT_EQ(supply.asked, 2);
    engine().setPlaylistSupply(nullptr);
}

// An entry that arrives while the output runs out after the playlist ran dry carries on
// the programme without the outputs stopping.
TEST_F(PlaybackEngineTest, AnEntryArrivingDuringTheRunOutIsPlayedInPlace) {
    engine().engineReset();
    queueMusic(b_);
    DeviceMixSource mix(engine(), 0);
    std::vector<Sample> out = pull(mix, 22'050 + 4410);
    EXPECT_TRUE(engine().flags().engineStopped);
    queueMusic(a_);
    out = pull(mix, 44'100);
    EXPECT_FALSE(engine().flags().engineStopped);
    EXPECT_EQ(firstMismatch(out, {{0, 44'100, 160, 320}}), -1);
    EXPECT_EQ(logMessages(log(kMusicLog)), (Lines{"B", "A"}));
}

} // namespace
} // namespace kav
