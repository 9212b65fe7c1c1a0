// The controller hands each instance's engine the flash screen of its setup: an
// announcement's script reaches it as the announcement starts, also after "-x" has
// switched to another instance (a new engine).
#include "control/FlashScreenText.h"
#include "core/ItemFiles.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Runs a simulated player that is given the flash screen through its options, and counts how often
// a script reaches that screen. start() builds the player on the fixture's root and view;
// playAnnouncement() queues one announcement and lets simulated time pass, so that the controller
// and its engine do the showing. One flash screen serves both instances, so its counter runs on
// across the switch.
class ScreenFlashWiringTest : public ::testing::Test, public test::ControllerFixture {
protected:
    // The options carry the address of `flash`, so the caller declares it before the player and it
    // is destroyed after it.
    std::unique_ptr<SimulatedPlayer> start(FlashScreenText& flash) {
        SimulationOptions o;
        o.dataRoot = root();
        o.startMs = test::wallMs("2026-03-02 10:00:00");
        o.view = &view_;
        o.screenFlash = &flash;
        auto sim = std::make_unique<SimulatedPlayer>(o);
        sim->start({"kav"});
        return sim;
    }
    void playAnnouncement(SimulatedPlayer& sim, const std::string& folder) {
        const std::string record = folder + "/Sale.raf";
        if (!std::filesystem::exists(record)) {
            std::filesystem::create_directories(folder);
            setItemAudioType(record, kAudioWav);
            test::writeWav(itemAudioPath(record), 44100, 2, 44100, test::constant(800, 800));
            // The screen is expected to show just the part behind the --FLASH mark, without
            // "Hello".
            writeItemScript(record, "Hello --FLASH Shoes half price");
        }
        sim.controller().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, record, 0));
        sim.runFor(500);
    }
};

TEST_F(ScreenFlashWiringTest, EveryInstancesEngineShowsScripts) {
    int shown = 0;
    FlashScreenText flash([&shown] { ++shown; });
    iniSetBool(settings(), setting::kSettings, "screenflash", true);
    auto sim = start(flash);
    playAnnouncement(*sim, folder(false));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(flash.text(), "Shoes half price");

    sim->controller().selectInstance("Shop2");
    const std::string shop = root() + "/Shop2";
    // The second instance has its own settings file in its folder; the switch set above went to
    // the first one's.
    iniSetBool(shop + "/settings.ini", setting::kSettings, "screenflash", true);
    iniSetBool(shop + "/settings.ini", setting::kSettings, "sequence", false);
    iniSetBool(shop + "/settings.ini", setting::kSettings, "autoselectmusic", false);
    sim->controller().startPlayer();
    playAnnouncement(*sim, shop + "/Announcements");
    EXPECT_EQ(shown, 2);
}

} // namespace
} // namespace kav
