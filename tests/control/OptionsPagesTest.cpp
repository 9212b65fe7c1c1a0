// What the Options pages load and write, and the questions their OK asks.
#include "control/AudioOptions.h"
#include "control/GeneralOptions.h"
#include "control/MusicAnnouncementOptions.h"
#include "control/PlayerController.h"
#include "control/RestartPlayer.h"
#include "playback/PlaylistEntry.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;
using test::RecordingView;
using test::TempFolder;

// Writes settings to temporary files, lets the pages load them, changes the loaded options and
// applies them, then reads the keys back. A recording view answers the questions, so a test sets
// the answer before it applies and counts the questions afterwards. Where a setting must act at
// once, a simulated player runs alongside and its output gain, mixer line or playlist is checked.
// That needs startAt first and, once tracks are queued, settle to get the sound going.
TEST(GeneralOptionsTest, AutoDeleteModesAndNumberEdits) {
    TempFolder t("general");
    const std::string s = t.file("settings.ini");
    struct Case {
        int32_t stored;
        int shown;
    } cases[] = {{-1, 2}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {-100, 2}};
    // The modes 0, 1 and 2 are shown as they are; a value outside that range, on either side, is
    // shown as 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeKey(s, setting::autoDelOldestMode, c.stored);
        EXPECT_EQ(loadGeneralOptions(s).oldestMode, c.shown);
    }
    // A stored -1 shows "Disable"; applying writes 2.
    writeKey(s, setting::autoDelOldestMode, -1);
    applyGeneralOptions(s, loadGeneralOptions(s));
    EXPECT_EQ(iniGetString(s, "settings", "autodeloldestmode", ""), "2");

    EXPECT_EQ(numberEditValue("-25"), -25);
    // Empty text and text without a number both count as 0 and are not refused.
    EXPECT_EQ(numberEditValue(""), 0);
    EXPECT_EQ(numberEditValue("abc"), 0);
}

TEST(GeneralOptionsTest, TheRunModeIsAppliedOnlyWhenTheUserChangedIt) {
    TempFolder t("runmode");
    // The start entries are kept under the temporary folder, so the test leaves the real logon
    // entries of the machine alone.
    StartEntries entries(SystemFolders::under(t.path().string()),
                         ServiceUnitSettings{"/usr/bin/kav"});
    RecordingView view;
    const RunModeChoice shown = loadRunMode(entries);
    EXPECT_FALSE(shown.autostart);
    // The same value is given as shown and as chosen. Nothing was changed, so no entry appears.
    applyChosenRunMode(entries, shown, shown, view);
    EXPECT_FALSE(entries.hasRunValue(false));
    applyChosenRunMode(entries, shown, {true, 1}, view); // this user logs on
    EXPECT_TRUE(entries.hasRunValue(false));
    EXPECT_FALSE(entries.hasRunValue(true));
    EXPECT_EQ(loadRunMode(entries), (RunModeChoice{true, 1}));
    EXPECT_TRUE(view.questions.empty());
}

class AudioOptionsTest : public ::testing::Test, public ControllerFixture {};

TEST_F(AudioOptionsTest, SwitchingAProcessorAsksAndCancelKeepsTheStoredSwitch) {
    const std::string s = settings();
    RecordingView view;
    AudioOptions o = loadAudioOptions(s);
    // Nothing switched: no question.
    o.compressorThreshold = -10;
    // A changed threshold is written without asking; the question depends on the on/off switches
    // alone.
    applyAudioOptions(s, view, o);
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(readKey(s, setting::compressorThreshold), -10);

    o.compressor = true;
    o.compressorRatio = 4;
    view.answer = Question::Answer::cancel;
    // The returned options are what was really stored, with the refused switch set back. o itself
    // keeps compressor on, which the second apply relies on.
    const AudioOptions written = applyAudioOptions(s, view, o);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].buttons, Question::Buttons::okCancel);
    EXPECT_NE(view.questions[0].text.find("Digital Signal Processors"), std::string::npos);
    EXPECT_FALSE(written.compressor);
    EXPECT_FALSE(readKey(s, setting::compressor));
    // Cancel takes back the switch but not the other values: the ratio from the same page is
    // written.
    EXPECT_EQ(readKey(s, setting::compressorRatio), 4);

    view.answer = Question::Answer::ok;
    o.multiband = true;
    applyAudioOptions(s, view, o);
    EXPECT_TRUE(readKey(s, setting::compressor));
    EXPECT_TRUE(readKey(s, setting::multiband));
}

TEST_F(AudioOptionsTest, TheMasterVolumeActsOnThePlayingOutputAtOnce) {
    iniSetInt(settings(), "zones", "sounddevice2", 1);
    const std::string track = music("Track", 60.0);
    startAt("2026-03-02 10:00:00");
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
    // The output opens only as the simulation runs; without this there would be no gain to compare
    // with.
    sim().settle();
    ASSERT_TRUE(player().output(0).isOpen());
    const int32_t before = player().output(0).gain();
    setMasterVolumeNow(player(), -12);
    EXPECT_EQ(readKey(settings(), setting::masterVolume), -12);
    // Twelve decibels down is about a quarter of the amplitude (10^(-12/20) = 0.25), so a third as
    // the limit leaves room for rounding.
    EXPECT_LT(player().output(0).gain(), before / 3);
}

class MusicAnnouncementOptionsTest : public ::testing::Test, public ControllerFixture {};

TEST_F(MusicAnnouncementOptionsTest, TheLoopQuestionComesBeforeAnythingIsWritten) {
    startAt("2026-03-02 10:00:00");
    writeKey(settings(), setting::playlistLoop, true);
    // Taken after the start and the loop key, so a difference found later can come only from
    // applying the options.
    const std::string before = test::readText(settings());
    MusicAnnouncementOptions o = loadMusicAnnouncementOptions(settings());
    o.autoSelectMusic = true;
    o.micPage = true;
    o.intervalSecs = 99;
    // No and Cancel both abandon the whole page: micPage and the interval have nothing to do with
    // the loop, yet they stay unwritten too.
    for (Question::Answer a : {Question::Answer::no, Question::Answer::cancel}) {
        view_.answer = a;
        EXPECT_FALSE(applyMusicAnnouncementOptions(player(), o));
        EXPECT_EQ(test::readText(settings()), before);
    }
    ASSERT_EQ(view_.questions.size(), 2u);
    EXPECT_EQ(view_.questions[0].buttons, Question::Buttons::yesNoCancel);

    view_.answer = Question::Answer::yes;
    EXPECT_TRUE(applyMusicAnnouncementOptions(player(), o));
    // Yes gives up the loop in favour of automatic selection, and the rest of the page is written
    // with it.
    EXPECT_FALSE(readKey(settings(), setting::playlistLoop));
    EXPECT_TRUE(readKey(settings(), setting::autoSelectMusic));
    EXPECT_TRUE(readKey(settings(), setting::micPage));
    EXPECT_EQ(readKey(settings(), setting::sequenceIntervalRawSecs), 99);

    // Without random auto-play the loop may stay: no question.
    view_.questions.clear();
    writeKey(settings(), setting::playlistLoop, true);
    o.autoSelectMusic = false;
    o.sequence = false;
    o.fromStart = false;
    EXPECT_TRUE(applyMusicAnnouncementOptions(player(), o));
    EXPECT_TRUE(view_.questions.empty());
    EXPECT_FALSE(readKey(settings(), setting::sequencePlayStart));
}

TEST_F(MusicAnnouncementOptionsTest, TheExternalLevelReachesTheMixerLineAtOnce) {
    iniSetInt(settings(), "zones", "sounddevice2", 1);
    startAt("2026-03-02 10:00:00");
    setExternalMusicNow(player(), true, 2, -9);
    EXPECT_TRUE(readKey(settings(), setting::extMusic));
    EXPECT_EQ(readKey(settings(), setting::extMusicChannel), 2);
    EXPECT_EQ(readKey(settings(), setting::extMusicLevel), -9);
    const auto lines = sim().devices().mixer(0)->outputLines();
    // Stops the test before lines[2] is read from a list that is too short.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_TRUE(lines[2].on);
    // -9 gives 27 steps of 1424, a level of 38448.
    EXPECT_EQ(lines[2].level, (-9 + 36) * 1424);
}

class RestartPlayerTest : public ::testing::Test, public ControllerFixture {};

TEST_F(RestartPlayerTest, NowReopensTheOutputsAndNextBreakQueuesTheCommandFirst) {
    iniSetInt(settings(), "zones", "sounddevice2", 1);
    const std::string track = music("Track", 60.0);
    startAt("2026-03-02 10:00:00");
    // With nothing playing there is nothing to interrupt, so the question isn't due; it is once
    // the tracks below have started.
    EXPECT_FALSE(restartQuestionDue(player()));
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
    // The second copy keeps a track waiting while the first plays, so the restart command has
    // something to be put in front of.
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
    sim().settle();
    ASSERT_TRUE(restartQuestionDue(player()));

    restartPlayer(player(), RestartChoice::nextBreak);
    ASSERT_GE(player().playlist().count(), 2);
    // The command goes to the head of the list, ahead of waiting tracks, so it is reached at the
    // next break.
    EXPECT_EQ(player().playlistSnapshot()[0].pathText(), kPlayerRestartText);

    restartPlayer(player(), RestartChoice::now);
    // The outputs stop within the call itself. They play again only after simulated time has
    // passed, hence the settle before the next check.
    EXPECT_FALSE(player().outputsPlaying());
    sim().settle();
    EXPECT_TRUE(player().outputsPlaying());

    const size_t entries = player().playlistSnapshot().size();
    restartPlayer(player(), RestartChoice::none);
    EXPECT_EQ(player().playlistSnapshot().size(), entries);
}

} // namespace
} // namespace kav
