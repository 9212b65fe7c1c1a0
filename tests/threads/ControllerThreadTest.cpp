// The controller on its real threads: a dispatcher loop thread, the scheduler thread and
// the output players' filler and completion threads on the null back end (paced in real
// time), driven by commands as the socket server would post them. Run under
// ThreadSanitizer as well.
#include "control/HeadlessView.h"
#include "control/PackFileLoader.h"
#include "control/PlayerController.h"
#include "core/LoopDispatcher.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"
#include "platform/NullPcmDeviceBackend.h"
#include "tests/core/Eventually.h"
#include "tests/platform/VsftpdServer.h"
#include "tests/playback/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace kav {
namespace {

using namespace std::chrono_literals;

class ControllerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With TZ unset glibc swaps its zone text at every tzset() under a lock of its own,
        // which the thread sanitizer does not see; a set TZ is read once.
        const char* zone = std::getenv("TZ");
        if (zone) oldZone_ = zone;
        hadZone_ = zone != nullptr;
        ::setenv("TZ", "UTC0", 1);
        platform::localFields(0);
        std::filesystem::create_directories(root_ + "/Music");
        std::filesystem::create_directories(root_ + "/Announcements");
        iniSetBool(settings(), setting::kSettings, "sequence", false);
        for (int i = 0; i < 3; ++i) item(true, "Track" + std::to_string(i), 1.5, 800 * (i + 1));
        item(false, "Ann", 0.5, 4000);
    }
    void TearDown() override {
        if (hadZone_)
            ::setenv("TZ", oldZone_.c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    std::string settings() const { return root_ + "/settings.ini"; }
    void item(bool music, const std::string& name, double seconds, Sample value) {
        const std::string record = root_ + (music ? "/Music/" : "/Announcements/") + name + ".raf";
        setItemAudioType(record, kAudioWav);
        test::writeWav(itemAudioPath(record), 44100, 2, int64_t(seconds * 44100),
                       test::constant(value, value));
    }
    // Runs `work` on the loop thread and returns its result.
    int32_t onLoop(const std::function<int32_t()>& work) {
        std::promise<int32_t> done;
        loop_.post([&] { done.set_value(work()); });
        return done.get_future().get();
    }
    std::vector<std::string> systemLog() const {
        if (!std::filesystem::is_directory(root_ + "/Logs")) return {};
        for (const auto& f : std::filesystem::directory_iterator(root_ + "/Logs")) {
            if (f.path().filename().string().rfind("System Log", 0) == 0)
                return test::logMessages(f.path().string());
        }
        return {};
    }

    test::TempFolder temp_{"controller-threads"};
    std::string root_ = temp_.file("KAV");
    LoopDispatcher loop_;
    bool hadZone_ = false;
    std::string oldZone_;
};

TEST_F(ControllerThreadTest, PlaysTakesCommandsAndEnds) {
    platform::NullPcmDeviceBackend backend;
    HeadlessView view(false);
    ControllerSetup setup;
    setup.dataRoot = root_;
    PlayerController player(setup, realClock(), loop_, backend, view);
    player.setEndHandler([this] { loop_.quit(); });
    std::thread loopThread([this] { loop_.run(); });

    onLoop([&] {
        player.start();
        player.onCommandLine({"kav"});
        return 0;
    });
    EXPECT_TRUE(test::eventually(
        [&] { return onLoop([&] { return player.output(0).isOpen() ? 1 : 0; }) == 1; }));
    EXPECT_EQ(onLoop([&] { return player.onRemoteCommand(kRemoteSkip, std::nullopt); }), 1);
    EXPECT_EQ(onLoop([&] { return player.onRemoteCommand(kRemotePlayNow, std::string("Ann")); }),
              1);
    // Play Now cuts the outputs, which open again with the announcement; its log line is
    // written once it sounds, and the scheduler then queues behind it.
    EXPECT_TRUE(test::eventually([&] {
        const std::vector<std::string> log = systemLog();
        return std::find(log.begin(), log.end(), "Announcement: Ann") != log.end();
    }));
    EXPECT_TRUE(test::eventually([&] {
        return onLoop([&] { return player.onRemoteCommand(kRemoteTotalMs, std::nullopt); }) > 0;
    }));
    EXPECT_EQ(onLoop([&] { return player.onRemoteCommand(kRemoteStop, std::nullopt); }), 1);
    EXPECT_EQ(onLoop([&] { return player.onRemoteCommand(kRemoteIsStopped, std::nullopt); }), 1);
    EXPECT_EQ(onLoop([&] { return player.onRemoteCommand(kRemoteExit, std::nullopt); }), 1);
    loopThread.join();

    EXPECT_TRUE(player.ended());
    const std::vector<std::string> log = systemLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "KAV Ambiora Run"), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "Announcement: Ann"), log.end());
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.rfind("Music start: ", 0) == 0; }),
              log.end());
    EXPECT_EQ(log.back(), "KAV Ambiora Exit");
}

// Counts the loads it is asked for, on whatever thread asks.
class CountingPackFileLoader final : public PackFileLoader {
public:
    bool loadKavFile(std::string_view) override { return ++kav > 0; }
    bool loadAnnFile(std::string_view) override { return ++ann > 0; }
    std::atomic<int> kav{0}, ann{0};
};

// A hand-over's "-update" runs on the update job: the loads come from its thread with the
// player suspended around them through the loop, and the player plays on afterwards; an
// exit during a second run's pauses ends the program.
TEST_F(ControllerThreadTest, AnUpdateRunsOnItsJobBesideThePlayer) {
    test::VsftpdServer server;
    if (!server.ready()) GTEST_SKIP() << "vsftpd is not available";
    server.put("pa5.wef", "announcements", 1'790'000'000);
    server.put("midx5.txt", "music\n");
    server.put("music/index.kav", "[index]\r\n", 1'790'000'100);
    server.put("music/new.mp3", "new");
    writeKey(settings(), setting::ftpServer, "127.0.0.1");
    writeKey(settings(), setting::ftpPort, server.port());
    writeKey(settings(), setting::customerNumber, 5);
    platform::NullPcmDeviceBackend backend;
    HeadlessView view(false);
    ControllerSetup setup;
    setup.dataRoot = root_;
    PlayerController player(setup, realClock(), loop_, backend, view);
    CountingPackFileLoader loader;
    player.setPackFileLoader(&loader);
    player.setEndHandler([this] { loop_.quit(); });
    std::thread loopThread([this] { loop_.run(); });
    onLoop([&] {
        player.start();
        player.onCommandLine({"kav"});
        return 0;
    });
    EXPECT_EQ(onLoop([&] { return player.onHandover({"kav", "-update"}); }), kCommandLineDone);
    const auto logged = [&](const char* line) {
        const std::vector<std::string> log = systemLog();
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    EXPECT_TRUE(test::eventually([&] { return logged("Ftp download completed successfully"); },
                                 std::chrono::seconds(30)));
    EXPECT_EQ(loader.ann, 1);
    EXPECT_EQ(loader.kav, 1);
    EXPECT_TRUE(test::eventually(
        [&] { return onLoop([&] { return player.internetUpdate().running() ? 0 : 1; }) == 1; }));
    EXPECT_EQ(onLoop([&] { return player.suspended() ? 1 : 0; }), 0);
    EXPECT_EQ(onLoop([&] { return player.playerOn() ? 1 : 0; }), 1);
    EXPECT_EQ(readKey(settings(), setting::kavDate), 1'790'000'100);

    EXPECT_EQ(onLoop([&] { return player.internetUpdate().runUpdateNow(false) ? 1 : 0; }), 1);
    EXPECT_EQ(onLoop([&] { return player.internetUpdate().runUpdateNow(false) ? 1 : 0; }), 0);
    EXPECT_EQ(onLoop([&] { return player.onRemoteCommand(kRemoteExit, std::nullopt); }), 1);
    loopThread.join();
    EXPECT_FALSE(player.internetUpdate().running());
}

} // namespace
} // namespace kav
