// A pack loaded on a job thread into a player that runs on its real threads (the loop, the
// scheduler, the outputs on the null back end): the suspend and the resume around the
// deletions run on the loop thread, the playlist and the files change under their own
// locks, and the player plays on afterwards. Run under ThreadSanitizer as well.
#include "control/HeadlessView.h"
#include "control/PlayerController.h"
#include "control/PlayerPackLoader.h"
#include "core/LoopDispatcher.h"
#include "core/SettingKeys.h"
#include "delivery/packs/KavPack.h"
#include "platform/LocalTime.h"
#include "platform/NullPcmDeviceBackend.h"
#include "tests/core/Eventually.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/playback/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

namespace kav {
namespace {

class PackLoadThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A set TZ is read once (see the controller's thread test).
        if (const char* zone = std::getenv("TZ")) oldZone_ = zone;
        ::setenv("TZ", "UTC0", 1);
        platform::localFields(0);
        for (const char* d : {"/Music", "/Announcements", "/pack"})
            std::filesystem::create_directories(root_ + d);
        // Only the test's playlist plays: no rotation, no music selection.
        iniSetBool(root_ + "/settings.ini", setting::kSettings, "sequence", false);
        iniSetBool(root_ + "/settings.ini", setting::kSettings, "autoselectmusic", false);
        for (const char* name : {"/Music/Old", "/Music/Keep", "/pack/New"}) {
            const std::string record = root_ + name + ".raf";
            setItemAudioType(record, kAudioWav);
            test::writeWav(itemAudioPath(record), 44100, 2, 44100, test::constant(900, 900));
        }
        // Keep is the track that plays when the pack comes.
        std::ofstream(root_ + "/pack/index.kav")
            << "[musdel]\ncount=2\nmusdel0=Old.raf\nmusdel1=Keep.raf\n"
               "[annadd]\ncount=1\nannadd0=New.raf\n";
    }
    void TearDown() override {
        if (oldZone_)
            ::setenv("TZ", oldZone_->c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    template <class Work>
    auto onLoop(Work work) {
        std::promise<decltype(work())> done;
        loop_.post([&] { done.set_value(work()); });
        return done.get_future().get();
    }

    test::TempFolder temp_{"pack-threads"};
    std::string root_ = temp_.file("KAV");
    LoopDispatcher loop_;
    std::optional<std::string> oldZone_;
};

TEST_F(PackLoadThreadTest, AJobThreadLoadsAPackIntoAPlayingPlayer) {
    platform::NullPcmDeviceBackend backend;
    HeadlessView view(false);
    ControllerSetup setup;
    setup.dataRoot = root_;
    PlayerController player(setup, realClock(), loop_, backend, view);
    player.setEndHandler([this] { loop_.quit(); });
    std::thread loopThread([this] { loop_.run(); });
    std::unique_ptr<PlayerPackLoader> loader;
    onLoop([&] {
        player.start();
        // Made on the player's thread, as the programs make it.
        loader = std::make_unique<PlayerPackLoader>(player);
        player.playlist().appendEntry(makeItemEntry(kCategoryMusic, root_ + "/Music/Keep.raf", 0));
        player.playlist().appendEntry(makeItemEntry(kCategoryMusic, root_ + "/Music/Old.raf", 0));
        player.startPlayer();
        return 0;
    });
    EXPECT_TRUE(
        test::eventually([&] { return onLoop([&] { return player.output(0).isOpen(); }); }));

    test::RecordingJobProgress progress;
    PackFileLoader* seam = onLoop([&] { return player.packFileLoader(); });
    ASSERT_EQ(seam, loader.get());
    EXPECT_EQ(seam->loadKavJob(root_ + "/pack/index.kav", progress), kPackLoaded);
    EXPECT_FALSE(std::filesystem::exists(root_ + "/Music/Old.raf"));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/Music/Keep.wav"));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/Announcements/New.wav"));
    EXPECT_TRUE(onLoop([&] { return player.playerOn() && !player.playerStopped(); }));
    for (const PlaylistEntry& e : onLoop([&] { return player.playlistSnapshot(); }))
        EXPECT_EQ(e.pathText().find(root_ + "/Music/"), std::string_view::npos);

    onLoop([&] {
        loader.reset();
        player.endProgram();
        return 0;
    });
    loopThread.join();
    EXPECT_TRUE(player.ended());
}

} // namespace
} // namespace kav
