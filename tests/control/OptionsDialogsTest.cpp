// The Zones page's editor, and the work of the Hardware Control, Automatic Internet
// Updates and sound mixer settings.
#include "control/HardwareControlSettings.h"
#include "control/InternetUpdateSettings.h"
#include "control/SoundControlPanel.h"
#include "control/ZonesEditor.h"
#include "core/InstancePaths.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/platform/FakeJoystick.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kav {
namespace {

using test::RecordingView;
using test::TempFolder;

// Output devices by name, which a test may unplug.
class ListedBackend final : public platform::PcmDeviceBackend {
public:
    std::string_view kind() const override { return "virtual"; }
    int outputDeviceCount() override { return int(names.size()); }
    // at() throws on an index outside the list, so a stale device index fails the test instead of
    // reading past the end.
    std::string outputDeviceName(int i) override { return names.at(size_t(i)); }
    int preferredOutputDevice() override { return preferred; }
    // Null is enough: the editor's tests work with names and indexes and play no sound.
    std::shared_ptr<platform::PcmDevice> makeOutputDevice(int) override { return nullptr; }
    std::unique_ptr<platform::Mixer> openOutputMixer(int) override { return nullptr; }
    int inputDeviceCount() override { return 0; }
    std::string inputDeviceName(int) override { return {}; }
    int preferredInputDevice() override { return -1; }
    std::shared_ptr<platform::CaptureDevice> makeInputDevice(int) override { return nullptr; }
    std::unique_ptr<platform::Mixer> openInputMixer(int) override { return nullptr; }

    // Public and changeable, so that a test can take a card away while an editor is open. The
    // cards after it then move down one index, as real devices do.
    std::vector<std::string> names{"Card A", "Card B", "Card C"};
    int preferred = 1; // Card B
};

class ZonesEditorTest : public ::testing::Test {
protected:
    // The fallback "unset" tells a key that was never written from one written as empty or 0.
    std::string zonesKey(const char* key) { return iniGetString(s, "zones", key, "unset"); }
    TempFolder t{"zones"};
    // Must stay below t: members are built in the order they are declared, and this one asks t for
    // its path.
    std::string s = t.file("settings.ini");
    ListedBackend backend;
    RecordingView view;
};

// The device key of a pair ends in twice its number plus two: sounddevice2 for pair 0,
// sounddevice4 for pair 1. The volume keys count single zones, so rows 2 and 3 of pair 0 are
// musicvolume1 and annvolume1.
TEST_F(ZonesEditorTest, LoadsPairsAndWritesOnlyThePairsShown) {
    // An odd count is rounded up to a whole pair: 3 selects choice 1 and is written back as 4.
    iniSetInt(s, "zones", "count", 3);
    iniSetInt(s, "zones", "sounddevice2", 3);
    iniSetInt(s, "zones", "sounddevice4", 1);
    iniSetDb(s, "zones", "annvolume1", kDbSilence);
    iniSetDb(s, "zones", "musicvolume1", -8);
    ZonesEditor z(s, backend);
    EXPECT_EQ(z.devices(),
              (std::vector<std::string>{"[Default Sound Out]", "Card A", "Card B", "Card C"}));
    EXPECT_EQ(z.countChoices().front(), "1-2 Mono Zones");
    EXPECT_EQ(z.countChoices().back(), "15-16 Mono Zones");
    EXPECT_EQ(ZonesEditor::rowLabels(1),
              (std::array<std::string, 4>{"3L Music", "3L Voice", "4R Music", "4R Voice"}));
    EXPECT_EQ(z.countIndex(), 1); // count 3 shows "3-4"
    EXPECT_EQ(z.shownPair(), 0);
    // Entry 0 of the list is the default, so a stored 3 is the third card, Card C, at backend
    // index 2.
    EXPECT_EQ(z.pair(0).device, 3);
    EXPECT_EQ(z.pair(2).device, 2); // unset: the preferred device + 1
    EXPECT_TRUE(z.pair(0).rows[2].on);
    EXPECT_EQ(z.pair(0).rows[2].volume, -8);
    EXPECT_FALSE(z.pair(0).rows[3].on); // muted shows a clear box and 0 dB
    EXPECT_EQ(z.pair(0).rows[3].volume, 0);
    EXPECT_EQ(z.firstPairDevice(), 2);

    // A row switched off is written as "--dB"; the -4 given with it does not reach the file.
    z.setLevel(0, {false, -4});
    z.setDevice(0); // "[Default Sound Out]" stores the preferred device + 1
    // Pair 0 now uses Card B and pair 1 Card A. No card repeats among the two pairs in use, so
    // nothing is asked.
    ASSERT_TRUE(z.apply(view));
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(zonesKey("count"), "4");
    EXPECT_EQ(zonesKey("sounddevice2"), "2");
    EXPECT_EQ(zonesKey("musicvolume0"), "--dB");
    EXPECT_EQ(zonesKey("annvolume1"), "--dB");
    EXPECT_EQ(zonesKey("curzoneselected"), "0");
    EXPECT_EQ(zonesKey("prevzoneselected"), "0");
    // Pair 2 was never shown: none of its keys are written.
    EXPECT_EQ(zonesKey("sounddevice4"), "1");
    EXPECT_EQ(zonesKey("musicvolume2"), "unset");
}

TEST_F(ZonesEditorTest, ADeviceOnTwoPairsIsAskedOnceAndCancelWritesNothing) {
    // Six zones are three pairs. Pair 0 has Card A; pair 1 stores 0, which resolves to the
    // preferred Card B; pair 2 stores 2, Card B by its own number. The repeat shows up only once
    // the 0 has been resolved.
    iniSetInt(s, "zones", "count", 6);
    iniSetInt(s, "zones", "sounddevice2", 1);
    iniSetInt(s, "zones", "sounddevice4", 0); // the preferred device, Card B
    iniSetInt(s, "zones", "sounddevice6", 2); // Card B again
    // Comparing the whole file shows that Cancel leaves every key alone, not just the device keys.
    const std::string before = test::readText(s);
    ZonesEditor z(s, backend);
    view.answer = Question::Answer::cancel;
    EXPECT_FALSE(z.apply(view));
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].title, "KAV Ambiora");
    EXPECT_EQ(view.questions[0].buttons, Question::Buttons::okCancel);
    EXPECT_NE(view.questions[0].text.find("The first identified problem sound device is "
                                          "\"Card B\"."),
              std::string::npos);
    EXPECT_EQ(test::readText(s), before);

    view.answer = Question::Answer::ok;
    EXPECT_TRUE(z.apply(view));
    // The second apply asks once more: an earlier answer isn't remembered.
    EXPECT_EQ(view.questions.size(), 2u);
    // Fewer zones: the repeat is no longer in use.
    z.setCountIndex(1);
    view.questions.clear();
    EXPECT_TRUE(z.apply(view));
    EXPECT_TRUE(view.questions.empty());
}

// The editor has to follow a card by name, since its index changes when another one goes. Card C
// is entry 3 on opening and entry 2 after Card A has gone; writing the old 3 would point past the
// end of the list.
TEST_F(ZonesEditorTest, ADeviceUnpluggedWhileThePageIsOpenIsNeverWrittenAsAnotherIndex) {
    iniSetInt(s, "zones", "count", 4);
    iniSetInt(s, "zones", "sounddevice2", 1);
    iniSetInt(s, "zones", "sounddevice4", 3);
    ZonesEditor z(s, backend);
    // setDevice works on the pair being shown, so the pair is switched first.
    z.showPair(1);
    z.setDevice(3); // Card C
    // Card A goes: Card C is now entry 2.
    backend.names = {"Card B", "Card C"};
    // Card B is still the preferred device; it has moved from index 1 to 0.
    backend.preferred = 0;
    z.showPair(0);
    ASSERT_FALSE(z.apply(view)); // pair 1's Card A has gone
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_NE(view.questions[0].text.find("\"Card A\""), std::string::npos);
    // -1 stands for a card that is no longer in the list. It blocks apply until another device is
    // chosen.
    EXPECT_EQ(z.pair(0).device, -1);
    EXPECT_EQ(z.pair(1).device, 2);
    // Pair 1 already shows Card C at its new entry 2, but the refused apply wrote nothing, so the
    // file keeps the 3.
    EXPECT_EQ(zonesKey("sounddevice4"), "3");
    z.setDevice(1); // Card B
    ASSERT_TRUE(z.apply(view));
    // Both are entries of the shorter list: Card B is now 1 and Card C 2.
    EXPECT_EQ(zonesKey("sounddevice2"), "1");
    EXPECT_EQ(zonesKey("sounddevice4"), "2");
}

TEST(HardwareControlSettingsTest, MasksRoundTripAndAMissingPortIsReported) {
    TempFolder t("hardware");
    const std::string s = t.file("settings.ini");
    // The lowest bit is the first switch: 0b1001 enables switches 0 and 3, and 0b0001 reverses
    // switch 0.
    writeKey(s, setting::hardwareAnd, 0b1001);
    writeKey(s, setting::hardwareXor, 0b0001);
    // A path inside the temporary folder with nothing there yet, so the first save finds no port.
    writeKey(s, setting::hardwareDevice, t.file("js0"));
    HardwareSwitches h = loadHardwareSwitches(s);
    EXPECT_EQ(h.enabled, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(h.reversed, (std::array<bool, 4>{true, false, false, false}));

    RecordingView view;
    h.enabled = {false, true, true, false};
    h.reversed = {false, false, true, false};
    EXPECT_FALSE(saveHardwareSwitches(s, view, h)); // no device there
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].title, "Port Error");
    EXPECT_EQ(view.questions[0].icon, Question::Icon::stop);
    // The missing port changes the return value and asks a question but doesn't hold back the
    // settings. Switches 1 and 2 give 0b0110.
    EXPECT_EQ(readKey(s, setting::hardwareAnd), 0b0110); // written all the same
    EXPECT_EQ(readKey(s, setting::hardwareXor), 0b0100);

    // The same path now has a device behind it, so the same switches save without a message.
    test::FakeJoystick js(t.file("js0"));
    ASSERT_TRUE(js.ok());
    EXPECT_TRUE(saveHardwareSwitches(s, view, h));
    h.enabled = {};
    h.device = t.file("none");
    EXPECT_TRUE(saveHardwareSwitches(s, view, h)); // nothing enabled: no check
    EXPECT_EQ(view.questions.size(), 1u);
}

TEST(InternetUpdateSettingsTest, IntervalChoicesAndTheAnchorOfTheTimetable) {
    // Intervals between two choices have to land on one of them: 7200 goes to the hourly choice 0,
    // 172799, a second short of two days, to the daily choice 2, and 432000, five days, to choice
    // 4.
    struct Case {
        int32_t seconds;
        int choice;
    } cases[] = {{360, 0},    {3600, 0},   {7200, 0},   {10800, 1}, {86400, 2},
                 {172799, 2}, {259200, 3}, {432000, 4}, {604800, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(updateIntervalChoice(c.seconds), c.choice);
    }
    // -1, no choice selected, falls back to one day.
    EXPECT_EQ(updateIntervalSeconds(-1), 86400);
    EXPECT_EQ(updateIntervalSeconds(3), 259200);

    const char* zone = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned. Afterwards zone is only
    // tested for null.
    const std::string oldZone = zone ? zone : "";
    ::setenv("TZ", "UTC0", 1);
    const Moment at14 = test::wallMs("2026-03-02 14:00:00") / 1000;
    const Moment at02 = test::wallMs("2026-03-02 02:00:00") / 1000;
    // A daily timetable starts from the latest 03:00 that isn't after now: at 14:00 that is the
    // same day's, at 02:00 the day before's. With an hourly interval the time of day has no say
    // and now itself is the anchor.
    EXPECT_EQ(updateAnchor(at14, 86400, 3 * 3600), test::wallMs("2026-03-02 03:00:00") / 1000);
    EXPECT_EQ(updateAnchor(at02, 86400, 3 * 3600), test::wallMs("2026-03-01 03:00:00") / 1000);
    EXPECT_EQ(updateAnchor(at02, 3600, 3 * 3600), at02);
    // The environment belongs to the whole process, so later tests would otherwise run in UTC. A
    // variable that was unset is removed again, since an empty TZ is not the same as none.
    if (zone)
        ::setenv("TZ", oldZone.c_str(), 1);
    else
        ::unsetenv("TZ");
}

TEST(InternetUpdateSettingsTest, ThePasswordIsKeptApartAndReadableByItsOwnerOnly) {
    TempFolder t("updates");
    InstancePaths paths;
    ASSERT_TRUE(resolveInstancePaths("", t.path().string(), paths));
    std::filesystem::create_directories(paths.dataFolder);
    // With no settings written yet, these are the defaults: daily, at three in the morning.
    InternetUpdateOptions o = loadInternetUpdateOptions(paths);
    EXPECT_EQ(o.intervalChoice, 2);
    EXPECT_EQ(o.timeOfDay, "03:00:00");
    EXPECT_FALSE(o.passwordStored);

    o.server = "ftp.example.com";
    o.userName = "shop12";
    o.newPassword = "s3cret";
    o.customer = 12;
    o.intervalChoice = 0;
    o.timeOfDay = "4:30";
    // The last argument is the present moment. The interval is hourly, so it becomes the stored
    // prevSuccess unchanged.
    EXPECT_TRUE(applyInternetUpdateOptions(paths, o, 1'000'000));
    EXPECT_EQ(test::readText(paths.settingsFile).find("s3cret"), std::string::npos);
    EXPECT_EQ(readKey(paths.settingsFile, setting::autoInterval), 3600);
    // "4:30" is stored as seconds since midnight: 14400 + 1800 = 16200.
    EXPECT_EQ(readKey(paths.settingsFile, setting::autoTimeOfDay), 4 * 3600 + 30 * 60);
    EXPECT_EQ(readKey(paths.settingsFile, setting::prevSuccess), 1'000'000);
    EXPECT_EQ(readKey(paths.settingsFile, setting::customerNumber), 12);
    const std::string secrets = secretsFile(paths);
    EXPECT_EQ(readKey(secrets, setting::ftpPassword), "s3cret");
    struct stat st {};
    ASSERT_EQ(::stat(secrets.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Loaded again: the password is known to be there, its text is not handed out.
    o = loadInternetUpdateOptions(paths);
    EXPECT_TRUE(o.passwordStored);
    EXPECT_FALSE(o.newPassword);
    // Nothing typed keeps it; no user name forgets it.
    applyServerOptions(paths, o);
    EXPECT_EQ(readKey(secrets, setting::ftpPassword), "s3cret");
    o.userName.clear();
    EXPECT_TRUE(applyServerOptions(paths, o));
    EXPECT_EQ(readKey(secrets, setting::ftpPassword), "");
    // A secrets file this process may not write: the failure is told, not hidden.
    ::chmod(secrets.c_str(), 0400);
    o.userName = "shop12";
    o.newPassword = "other";
    // Root may write whatever the mode bits say, so the refusal can't be expected there.
    if (::geteuid() != 0) EXPECT_FALSE(applyServerOptions(paths, o));
    ::chmod(secrets.c_str(), 0600);
}

// The text is split at spaces and tabs, and runs of them give no empty words. No shell reads it,
// so a semicolon is an ordinary character of its word: "a;rm".
TEST(SoundControlPanelTest, TheSettingIsAnArgumentVectorNotAShellLine) {
    EXPECT_EQ(soundControlPanelCommand("pavucontrol"), (std::vector<std::string>{"pavucontrol"}));
    EXPECT_EQ(soundControlPanelCommand("  x-terminal-emulator\t-e alsamixer "),
              (std::vector<std::string>{"x-terminal-emulator", "-e", "alsamixer"}));
    EXPECT_EQ(soundControlPanelCommand("a;rm -rf x").front(), "a;rm");
    EXPECT_TRUE(soundControlPanelCommand("   ").empty());

    RecordingView view;
    EXPECT_FALSE(openSoundControlPanel("kav-no-such-mixer --tab=3", view));
    ASSERT_EQ(view.questions.size(), 1u);
    // The message names the program alone, without its arguments.
    EXPECT_NE(view.questions[0].text.find("\"kav-no-such-mixer\""), std::string::npos);
    // A real program starts (and ends by itself).
    EXPECT_TRUE(openSoundControlPanel("true --ignored", view));
    EXPECT_EQ(view.questions.size(), 1u);
}

} // namespace
} // namespace kav
