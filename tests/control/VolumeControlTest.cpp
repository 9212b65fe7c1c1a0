// Volumes of the outputs: the paging and external-music fades on timer 3, the mixer lines
// of the first zone pair's card, and the daypart volume with its timer.
#include "core/SettingKeys.h"
#include "control/VolumeControl.h"

#include "audio/output/DeviceVolumes.h"
#include "control/PlayerController.h"
#include "playback/PlaylistEntry.h"
#include "schedule/Dayparts.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;

class VolumeControlTest : public ::testing::Test, public ControllerFixture {
protected:
    // Starts playing a long track on the first zone pair (virtual device 0).
    void startPlaying(const char* when = "2026-03-02 10:00:00") {
        iniSetInt(settings(), "zones", "sounddevice2", 1);
        const std::string track = music("Track", 60.0);
        startAt(when);
        player().playlist().appendEntry(makeItemEntry(kCategoryMusic, track, 0));
        sim().settle();
        ASSERT_TRUE(player().output(0).isOpen());
    }
    // Fires timer 3 until it stops; the offsets after each tick.
    std::vector<std::pair<Db, Db>> runFade() {
        std::vector<std::pair<Db, Db>> ticks;
        ManualDispatcher& d = sim().dispatcher();
        // The output watch and the play history look at the devices, which do not move
        // here.
        d.killTimer(kOutputWatchTimer);
        d.killTimer(kPlayHistoryTimer);
        while (d.timerArmed(kFadeTimer) && ticks.size() < 200) {
            // Only the fade timer may fire here; the next block of audio can wait.
            const int64_t at = *d.nextDeadlineMs();
            sim().clock().advanceMs(at - sim().clock().tickMs());
            d.runDue();
            const VolumeControl& v = player().volumes();
            ticks.emplace_back(v.musicFade().offset(), v.externalFade().offset());
        }
        return ticks;
    }
    std::shared_ptr<platform::MixerInMemory> mixer() { return sim().devices().mixer(0); }
};

TEST_F(VolumeControlTest, PagingDucksInTwelveTicksAndRecoversInTwentyFour) {
    iniSetBool(settings(), setting::kSettings, "micpage", true);
    iniSetInt(settings(), setting::kSettings, "micpagechan", 1);
    iniSetDb(settings(), setting::kSettings, "micpagelev", -6);
    startPlaying();
    sim().runFor(1'000); // the external-music fade of the start has settled
    ASSERT_FALSE(sim().dispatcher().timerArmed(kFadeTimer));

    player().micPageOn();
    EXPECT_TRUE(readKey(settings(), setting::micPageOn));
    EXPECT_EQ(mixer()->outputLines()[1].level, mixerLevel(-6));
    EXPECT_TRUE(mixer()->outputLines()[1].on);
    auto ticks = runFade();
    ASSERT_EQ(ticks.size(), 12u);
    EXPECT_EQ(ticks[0].first, -2);
    EXPECT_EQ(ticks.back().first, kDuckDb);
    EXPECT_EQ(player().output(0).gain(), mixerLevelGain(mixerLevel(kDuckDb)));

    player().micPageOff();
    EXPECT_FALSE(readKey(settings(), setting::micPageOn));
    EXPECT_EQ(mixer()->outputLines()[1].level, 0);
    ticks = runFade();
    ASSERT_EQ(ticks.size(), 24u);
    EXPECT_EQ(ticks[0].first, -23);
    EXPECT_EQ(ticks.back().first, 0);
    EXPECT_EQ(player().output(0).gain(), mixerLevelGain(mixerLevel(0)));
}

TEST_F(VolumeControlTest, PagingWithoutTheOptionDucksButLeavesTheLines) {
    startPlaying();
    sim().runFor(1'000);
    player().micPageOn();
    EXPECT_EQ(runFade().size(), 12u);
    EXPECT_EQ(player().volumes().musicFade().offset(), kDuckDb);
    for (const auto& line : mixer()->outputLines()) EXPECT_FALSE(line.on);
    EXPECT_FALSE(readKey(settings(), setting::micPageOn));
}

TEST_F(VolumeControlTest, ExternalMusicIsDuckedWhileThePlayerPlays) {
    iniSetBool(settings(), setting::kSettings, "extmusic", true);
    iniSetInt(settings(), setting::kSettings, "extmusicchan", 2);
    iniSetDb(settings(), setting::kSettings, "extmusiclev", -10);
    startPlaying();
    std::vector<uint16_t> levels;
    ManualDispatcher& d = sim().dispatcher();
    for (int i = 0; i < 40 && d.timerArmed(kFadeTimer); ++i) {
        sim().clock().advanceMs(*d.nextDeadlineMs() - sim().clock().tickMs());
        d.runDue();
        levels.push_back(mixer()->outputLines()[2].level);
    }
    // -12, -14, ... -32, then -24 once the fade itself reaches -24.
    ASSERT_EQ(levels.size(), 12u);
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        EXPECT_EQ(levels[i], mixerLevel(-12 - 2 * Db(i))) << i;
    EXPECT_EQ(levels.back(), mixerLevel(-24));
    EXPECT_EQ(player().volumes().externalFade().offset(), kDuckDb);

    // Near the end of the last item the source comes back up.
    sim().runFor(62'000);
    EXPECT_EQ(player().volumes().externalFade().target(), 0);
}

TEST_F(VolumeControlTest, DaypartBoundaryBringsTheVolumeTimerForward) {
    const int i = addDaypart(settings());
    setDaypartStart(settings(), i, 14 * 3600);
    setDaypartEnd(settings(), i, 15 * 3600);
    setDaypartVolume(settings(), i, -10);
    startPlaying("2026-03-02 13:58:00");
    ManualDispatcher& d = sim().dispatcher();
    ASSERT_TRUE(d.timerArmed(kVolumeTimer));
    sim().runFor(1'000);
    EXPECT_EQ(player().output(0).gain(), mixerLevelGain(mixerLevel(0)));
    // On time, not at the volume timer's regular 14:03.
    sim().runUntil(test::wallMs("2026-03-02 14:00:01"));
    EXPECT_EQ(player().output(0).gain(), mixerLevelGain(mixerLevel(-10)));
}

} // namespace
} // namespace kav
