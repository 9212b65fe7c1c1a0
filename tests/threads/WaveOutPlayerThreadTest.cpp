// The player with its real filler and completion threads, on virtual, ALSA (null and file
// plugins, which take data faster than real time) and WAV-file devices.
#include "audio/WaveOutPlayer.h"
#include "audio/output/WavPcmDeviceBackend.h"
#include "core/ManualDispatcher.h"
#include "platform/VirtualPcmDeviceBackend.h"
#include "platform/alsa/AlsaPcmDeviceBackend.h"
#include "tests/audio/WaveOutTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace kav {
namespace {

using test::RampSource;
using test::rampValue;

struct Recorder : PlayerEvents {
    std::vector<int64_t> positions;
    int stops = 0;
    void onStop(intptr_t) override { ++stops; }
    void onPosition(intptr_t, int64_t ms) override { positions.push_back(ms); }
};

class WaveOutThreadTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ManualDispatcher dispatcher{clock};
    Recorder events;

    // Runs posted reports until `done` holds; a guard of 60 s keeps a fault from hanging.
    bool runUntil(const std::function<bool()>& done, const std::function<void()>& tick = {}) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            if (tick) tick();
            dispatcher.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dispatcher.runPending();
        return true;
    }

    static std::vector<int16_t> readSamples(const std::string& path, size_t skip) {
        std::ifstream f(path, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
        std::vector<int16_t> out(bytes.size() > skip ? (bytes.size() - skip) / 2 : 0);
        if (!out.empty()) std::memcpy(out.data(), bytes.data() + skip, out.size() * 2);
        return out;
    }

    static void expectRamp(const std::vector<int16_t>& got, int64_t frames, int channels) {
        ASSERT_EQ(got.size(), size_t(frames) * size_t(channels));
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(got[size_t(i) * size_t(channels) + size_t(c)], rampValue(i, c)) << i;
    }
};

TEST_F(WaveOutThreadTest, VirtualDevicePlaysEverythingThroughTheThreads) {
    platform::VirtualPcmDeviceBackend backend;
    WaveOutPlayer player(backend, dispatcher);
    player.setDevice(1);
    player.setEvents(&events, 0);
    const int64_t length = 44100 * 8 + 77; // longer than the queue
    ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, length)));
    ASSERT_TRUE(runUntil([&] { return events.stops > 0; }, [&] { backend.advanceMs(50); }));
    expectRamp(backend.device(0)->played(), length, 2);
    ASSERT_FALSE(events.positions.empty());
    EXPECT_EQ(events.positions.back(), length * 1000 / 44100);
    EXPECT_TRUE(std::is_sorted(events.positions.begin(), events.positions.end()));
    EXPECT_FALSE(player.isOpen());
}

TEST_F(WaveOutThreadTest, StopEndsWhenTheDeviceKeepsItsBlocks) {
    platform::VirtualPcmDeviceBackend backend;
    backend.setBehaviour(0, platform::VirtualPcmBehaviour{.holdBuffers = true});
    WaveOutPlayer player(backend, dispatcher);
    player.setDevice(1);
    player.setEvents(&events, 0);
    ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, 44100 * 60)));
    ASSERT_TRUE(runUntil([&] { return backend.device(0)->queuedBuffers() == 64; },
                         [&] { backend.advanceMs(100); }));
    player.stop();
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(events.stops, 1);
    EXPECT_FALSE(backend.device(0)->isOpen());
}

TEST_F(WaveOutThreadTest, SeekAndStopWhilePlaying) {
    platform::VirtualPcmDeviceBackend backend;
    WaveOutPlayer player(backend, dispatcher);
    player.setDevice(2);
    ASSERT_TRUE(player.play(SourceRef::make<RampSource>(22050, 1, 22050 * 60)));
    EXPECT_EQ(player.framesPerBuffer(), 2205);
    ASSERT_TRUE(
        runUntil([&] { return player.position() >= 22050; }, [&] { backend.advanceMs(100); }));
    player.seek(5000);
    ASSERT_TRUE(
        runUntil([&] { return player.position() > 5000; }, [&] { backend.advanceMs(100); }));
    EXPECT_GE(player.position(), 5000 + 2205);
    player.stop();
    EXPECT_FALSE(player.isOpen());
}

class AlsaThreadTest : public WaveOutThreadTest {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kav-alsa-thr-" + std::to_string(::getpid()));
    std::string raw = (dir / "out.raw").string();
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::ofstream conf(dir / "asound.conf");
        conf << "pcm.kavnull { type null }\n"
             << "pcm.kavfile { type file\n slave.pcm \"kavnull\"\n file \"" << raw
             << "\"\n format raw\n hint { show on description \"KAV Test File\" } }\n";
        conf.close();
        ::setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
        platform::alsaReloadConfiguration();
    }
    void TearDown() override {
        ::unsetenv("ALSA_CONFIG_PATH");
        platform::alsaReloadConfiguration();
        std::filesystem::remove_all(dir);
    }
    int deviceIndex(const std::string& name) {
        const auto hints = platform::alsaDeviceHints(false);
        for (size_t i = 0; i < hints.size(); ++i)
            if (hints[i].name == name) return int(i);
        return -2;
    }
};

TEST_F(AlsaThreadTest, FilePluginGetsWhatTheSourceProducedFasterThanRealTime) {
    platform::AlsaPcmDeviceBackend backend;
    const int index = deviceIndex("kavfile");
    ASSERT_GE(index, 0);
    const int64_t length = 44100 * 10 + 3; // 10 s of audio
    {
        WaveOutPlayer player(backend, dispatcher);
        player.setDevice(index + 1);
        player.setEvents(&events, 0);
        ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, length)));
        ASSERT_TRUE(runUntil([&] { return events.stops > 0; }));
        EXPECT_EQ(events.positions.back(), length * 1000 / 44100);
        EXPECT_TRUE(std::is_sorted(events.positions.begin(), events.positions.end()));
    }
    expectRamp(readSamples(raw, 0), length, 2);
}

TEST_F(WaveOutThreadTest, WavBackEndFileEqualsTheSource) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kav-wav-thr-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WavPcmDeviceBackend backend(dir.string());
    const int64_t length = 16000 / 2 + 11; // half a second, paced in real time
    {
        WaveOutPlayer player(backend, dispatcher);
        player.setDevice(1);
        player.setEvents(&events, 0);
        ASSERT_TRUE(player.play(SourceRef::make<RampSource>(16000, 2, length)));
        ASSERT_TRUE(runUntil([&] { return events.stops > 0; }));
    }
    expectRamp(readSamples(backend.wavPath(0), 44), length, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kav
