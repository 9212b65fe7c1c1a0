// Packs loaded into a running player: "-load" of an index and of an announcement file
// change its library and stop the player only while items go; a load on another thread
// (the automatic update's) reaches the player's thread for the suspend and the resume.
#include "control/PlayerPackLoader.h"

#include "control/PlayerTexts.h"
#include "core/ItemRecord.h"
#include "delivery/packs/KavPack.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/RecordingJobProgress.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace kav {
namespace {

class PlayerPackLoaderTest : public ::testing::Test, public test::ControllerFixture {
protected:
    std::string pack = root() + "/pack";

    // How often the player told that it is suspended.
    int suspensions() const {
        return int(
            std::count(view_.notices.begin(), view_.notices.end(), playerSuspendedNotice("")));
    }

    void SetUp() override {
        std::filesystem::create_directories(pack);
        music("Old", 60.0);
        music("Playing", 60.0);
        const std::string added = pack + "/New.raf";
        setItemAudioType(added, kAudioWav);
        std::ofstream(pack + "/New.wav") << "new";
        std::ofstream(pack + "/index.kav") << "[musdel]\ncount=1\nmusdel0=Old.raf\n"
                                              "[musadd]\ncount=1\nmusadd0=New.raf\n";
    }
};

TEST_F(PlayerPackLoaderTest, TheCommandLineLoadsAnIndexIntoThePlayersLibrary) {
    const std::string old = folder(true) + "/Old.raf";
    startAt("2026-03-02 10:00:00");
    // The loader a real player makes beside its controller.
    PlayerPackLoader loader(player());
    player().playlist().appendEntry(
        makeItemEntry(kCategoryMusic, folder(true) + "/Playing.raf", 0));
    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, old, 0));
    player().startPlayer();
    sim().runFor(1000);
    ASSERT_TRUE(player().playerOn());

    const int before = suspensions();
    player().onHandover({"kav", "-load", pack + "/index.kav"});
    EXPECT_EQ(suspensions(), before + 2); // for the music and the announcement deletions
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(folder(true) + "/New.wav"));
    EXPECT_EQ(musicFirstLoad(folder(true) + "/New.raf"), player().clock().now());
    // The deleted item left the playlist; the player runs again after the deletion.
    for (const PlaylistEntry& e : player().playlistSnapshot()) EXPECT_NE(e.pathText(), old);
    EXPECT_TRUE(player().playerOn());
    EXPECT_FALSE(player().playerStopped());

    // A file that is not there (in upper case, and the update's ".wef" kind): the load
    // failed, and the System Log tells why.
    player().onHandover({"kav", "-load", pack + "/GONE.WEF"});
    sim().finish();
    const auto lines = systemLog("2026-03-02");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ERROR: Process(ProcessLoadWEFFile) Unable to open read file: \"" + pack +
                            "/GONE.WEF\""),
              lines.end());
}

TEST_F(PlayerPackLoaderTest, ALoadOnAnotherThreadSuspendsThePlayerOnItsOwnThread) {
    startAt("2026-03-02 10:00:00");
    PlayerPackLoader loader(player());
    player().playlist().appendEntry(
        makeItemEntry(kCategoryMusic, folder(true) + "/Playing.raf", 0));
    player().startPlayer();
    sim().runFor(1000);
    ASSERT_TRUE(player().playerOn());

    const int before = suspensions();
    test::RecordingJobProgress progress;
    std::atomic<int> result{-1};
    // The update job reaches the loader through the controller.
    PackFileLoader& seam = *player().packFileLoader();
    std::thread job([&] { result = seam.loadKavJob(pack + "/index.kav", progress); });
    // The player's thread carries out the requests the job posts.
    while (result == -1) {
        sim().dispatcher().runPending();
        std::this_thread::yield();
    }
    job.join();
    sim().settle();
    EXPECT_EQ(result, kPackLoaded);
    EXPECT_EQ(suspensions(), before + 2);
    EXPECT_FALSE(std::filesystem::exists(folder(true) + "/Old.raf"));
    EXPECT_TRUE(player().playerOn());
    EXPECT_FALSE(player().playerStopped());
    sim().finish();
}

} // namespace
} // namespace kav
