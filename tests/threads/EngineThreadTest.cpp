// The engine under its real threads: two device fillers pulling their mixes, the scheduler
// thread appending music as the playlist drains, and the controller thread handling the
// playlist's change messages and reading the status. Run under ThreadSanitizer as well.
#include "playback/DeviceMixSource.h"

#include "core/ItemRecord.h"
#include "platform/FileLock.h"
#include "tests/playback/EngineTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace kav {
namespace {

using test::constant;

class EngineThreadTest : public ::testing::Test, public test::PlayerFixture {};

TEST_F(EngineThreadTest, FillersSchedulerAndControllerShareTheEngine) {
    iniSetBool(settings(), "settings", "sequence", false);
    iniSetBool(settings(), "settings", "autoselectmusic", true);
    for (int i = 0; i < 6; ++i) {
        music("Track" + std::to_string(i), 88'200 + 441 * i, constant(16 * (i + 1), -16 * (i + 1)),
              50, 100);
    }
    for (int i = 0; i < 2; ++i) {
        queueMusic(paths_.musicFolder + "/Track" + std::to_string(i) + ".raf");
    }
    player_.observePlaylist([this] { player_.wakeScheduler(); });
    engine().engineReset();
    DeviceMixSource mix0(engine(), 0);
    DeviceMixSource mix1(engine(), 1);
    player_.scheduler().start();

    constexpr int kBlocks = 300; // 30 s of audio each, read as fast as the threads go
    std::atomic<int> finished{0};
    std::vector<Sample> heard[2];
    auto filler = [&](DeviceMixSource& mix, std::vector<Sample>& out) {
        std::vector<Sample> block(2 * test::kBlockFrames);
        for (int i = 0; i < kBlocks; ++i) {
            mix.read(block);
            (void)mix.position();
            (void)mix.length();
            out.insert(out.end(), block.begin(), block.end());
        }
        ++finished;
    };
    std::thread device0(filler, std::ref(mix0), std::ref(heard[0]));
    std::thread device1(filler, std::ref(mix1), std::ref(heard[1]));
    while (finished < 2) {
        dispatcher_.runPending();
        (void)engine().remainingMs();
        (void)engine().status().snapshot();
        (void)playlist().snapshot();
        std::this_thread::yield();
    }
    device0.join();
    device1.join();
    player_.scheduler().stop(5000);
    dispatcher_.runPending();

    // The fillers run flat out, far faster than real outputs; whenever the playlist runs dry
    // the engine waits for the scheduler, so its tracks follow the two queued ones (30 s
    // hold about 14) without a stop. Every started track is in both logs, and both devices,
    // each of which may read ahead of the other, played the same sound.
    const auto musicLog = test::logMessages(log(kMusicLog));
    EXPECT_GE(musicLog.size(), 10u);
    size_t starts = 0;
    for (const std::string& line : test::logMessages(log(kSystemLog))) {
        starts += line.rfind("Music start: ", 0) == 0;
    }
    EXPECT_EQ(starts, musicLog.size());
    for (const auto& out : heard) {
        EXPECT_NE(std::count(out.begin(), out.end(), 0), std::ptrdiff_t(out.size()));
    }
    EXPECT_FALSE(engine().flags().engineStopped);
    EXPECT_TRUE(heard[0] == heard[1]);
}

// Two fillers pull flat out past the end of an item while a timed entry waits at the head
// and the controller thread reads the mixes and moves the clock: nothing takes the entry
// before its moment, and both devices start it together once it is taken.
TEST_F(EngineThreadTest, ATimedHeadWaitsWhileTheFillersPull) {
    queueMusic(music("Before", 22'050, constant(160, 160)));
    const Moment at = clock_.now() + 60;
    playlist().appendEntry(makeItemEntry(kCategoryAnnouncement,
                                         announcement("Timed", 22'050, constant(4800, 4800)), at));
    engine().engineReset();
    DeviceMixSource mix0(engine(), 0);
    DeviceMixSource mix1(engine(), 1);

    std::atomic<int> blocks[2] = {0, 0};
    // Where the fillers end: 20 blocks after device 0 saw the entry taken, well inside the
    // run-out that follows; 200 s each at most.
    std::atomic<int> last{2000};
    std::vector<Sample> heard[2];
    auto filler = [&](DeviceMixSource& mix, int d) {
        std::vector<Sample> block(2 * test::kBlockFrames);
        while (blocks[d] < last) {
            // Device 1 follows device 0 within two blocks, as outputs started together do.
            if (d == 1 ? blocks[1] >= blocks[0] : blocks[0] > blocks[1] + 2) {
                std::this_thread::yield();
                continue;
            }
            mix.read(block);
            // The length first: a step between the two reads (the timed entry taken) makes
            // the position that of the new item, never that of the old against the new length.
            const int64_t length = mix.length();
            if (mix.position() >= length) ADD_FAILURE() << "device " << d << " ran dry";
            heard[d].insert(heard[d].end(), block.begin(), block.end());
            ++blocks[d];
            if (d == 0 && last == 2000 && playlist().count() == 0) last = blocks[0] + 20;
        }
    };
    std::thread device0(filler, std::ref(mix0), 0);
    std::thread device1(filler, std::ref(mix1), 1);
    // Well past the item's end, 59 s on, the entry still waits.
    while (blocks[1] < 100) std::this_thread::yield();
    clock_.advanceMs(59'000);
    const int before = blocks[0] + 20;
    while (blocks[1] < before) {
        (void)engine().remainingMs();
        std::this_thread::yield();
    }
    EXPECT_EQ(playlist().count(), 1);
    // No cut comes in this test, so the entry is taken some seconds after its moment.
    clock_.advanceMs(1000 + PlaybackEngine::kCutWaitSeconds * 1000);
    device0.join();
    device1.join();

    EXPECT_EQ(playlist().count(), 0);
    const size_t n = std::min(heard[0].size(), heard[1].size());
    ASSERT_GT(n, 0u);
    EXPECT_TRUE(
        std::equal(heard[0].begin(), heard[0].begin() + std::ptrdiff_t(n), heard[1].begin()));
    EXPECT_EQ(std::count(heard[1].begin(), heard[1].begin() + std::ptrdiff_t(n), 4800), 2 * 22'050);
}

// Items shorter than a block in loop mode, one of them unopenable, make device 0 step at
// nearly every read while device 1's filler runs up to 20 blocks behind it, as the threads
// happen to go: device 1 plays the same frames.
TEST_F(EngineThreadTest, ALaggingDevicePlaysWhatDevice0Played) {
    iniSetBool(settings(), "settings", "playlistloop", true);
    for (int i = 0; i < 3; ++i) {
        queueMusic(music("Short" + std::to_string(i), 1500 + 700 * i,
                         constant(16 * (i + 1), -16 * (i + 1))));
    }
    const std::string broken = music("Broken", 4410, constant(800, 800));
    std::filesystem::remove(itemAudioPath(broken));
    queueMusic(broken);
    engine().engineReset();
    DeviceMixSource mix0(engine(), 0);
    DeviceMixSource mix1(engine(), 1);

    constexpr int kBlocks = 400;
    std::atomic<int> blocks[2] = {0, 0};
    std::vector<Sample> heard[2];
    auto filler = [&](DeviceMixSource& mix, int d) {
        std::vector<Sample> block(2 * test::kBlockFrames);
        while (blocks[d] < kBlocks) {
            if (d == 1 ? blocks[1] >= blocks[0] : blocks[0] >= blocks[1] + 20) {
                std::this_thread::yield();
                continue;
            }
            mix.read(block);
            heard[d].insert(heard[d].end(), block.begin(), block.end());
            ++blocks[d];
        }
    };
    std::thread device0(filler, std::ref(mix0), 0);
    std::thread device1(filler, std::ref(mix1), 1);
    while (blocks[1] < kBlocks) {
        dispatcher_.runPending();
        std::this_thread::yield();
    }
    device0.join();
    device1.join();
    dispatcher_.runPending();

    EXPECT_TRUE(heard[0] == heard[1]);
    EXPECT_GE(test::logMessages(log(kMusicLog)).size(), size_t(kBlocks / 2));
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// A log file that cannot be written (a slow disk, another process holding its lock) holds
// up the window thread that writes the step's lines, never the outputs: both fillers go on
// through step after step while every log write waits.
TEST_F(EngineThreadTest, ABlockedLogHoldsUpNoOutput) {
    iniSetBool(settings(), "settings", "playlistloop", true);
    for (int i = 0; i < 3; ++i) {
        queueMusic(music("Short" + std::to_string(i), 22'050, constant(16 * (i + 1), 16)));
    }
    engine().engineReset();
    DeviceMixSource mix0(engine(), 0);
    DeviceMixSource mix1(engine(), 1);

    constexpr int kBlocks = 100; // 10 s of audio, 20 items
    std::atomic<int> blocks[2] = {0, 0};
    std::vector<Sample> heard[2];
    std::atomic<bool> stop{false};
    auto filler = [&](DeviceMixSource& mix, int d) {
        std::vector<Sample> block(2 * test::kBlockFrames);
        while (blocks[d] < kBlocks) {
            mix.read(block);
            heard[d].insert(heard[d].end(), block.begin(), block.end());
            ++blocks[d];
        }
    };
    std::thread window;
    std::thread device0, device1;
    {
        const platform::FileWriteLock held(paths_.logsFolder + "/Music Log 2006-12-25.txt");
        ASSERT_TRUE(held.locked());
        window = std::thread([&] {
            while (!stop) {
                dispatcher_.runPending();
                std::this_thread::yield();
            }
        });
        device0 = std::thread(filler, std::ref(mix0), 0);
        device1 = std::thread(filler, std::ref(mix1), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((blocks[0] < kBlocks || blocks[1] < kBlocks) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(blocks[0], kBlocks);
        EXPECT_EQ(blocks[1], kBlocks);
    }
    device0.join();
    device1.join();
    stop = true;
    window.join();
    dispatcher_.runPending();

    EXPECT_TRUE(heard[0] == heard[1]);
    EXPECT_EQ(std::count(heard[0].begin(), heard[0].end(), 0), 0);
    EXPECT_GE(test::logMessages(log(kMusicLog)).size(), 19u);
}

} // namespace
} // namespace kav
