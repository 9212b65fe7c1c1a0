// The player with its real filler and completion threads, on virtual, ALSA (null and file
// plugins, which take data faster than real time) and WAV-file devices.
#include "audio/WaveOutPlayer.h"
#include "audio/output/WavPcmDeviceBackend.h"
#include "core/ManualDispatcher.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/VirtualPcmDevice.h"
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

// Needs no lock as long as the reports are run by the test's own thread, which runUntil does.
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
        // Real time, because the fixture's virtual clock stands still unless a test moves it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // Virtual devices play only when told to advance, so their tests do that here; the
            // other devices move on by themselves.
            if (tick) tick();
            dispatcher.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more round for reports posted between the last round and the moment the condition
        // held.
        dispatcher.runPending();
        return true;
    }

    static std::vector<int16_t> readSamples(const std::string& path, size_t skip) {
        std::ifstream f(path, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
        // Checked before subtracting, as the unsigned difference would wrap for a file shorter
        // than its header. An odd last byte is dropped, and a missing file gives an empty list.
        std::vector<int16_t> out(bytes.size() > skip ? (bytes.size() - skip) / 2 : 0);
        if (!out.empty()) std::memcpy(out.data(), bytes.data() + skip, out.size() * 2);
        return out;
    }

    static void expectRamp(const std::vector<int16_t>& got, int64_t frames, int channels) {
        // Comes first because the loop below indexes by the expected length. Samples are
        // interleaved: frame 3, channel 1 of a stereo file is sample 7. A failure ends this helper
        // only, not the calling test.
        ASSERT_EQ(got.size(), size_t(frames) * size_t(channels));
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(got[size_t(i) * size_t(channels) + size_t(c)], rampValue(i, c)) << i;
    }
};

TEST_F(WaveOutThreadTest, VirtualDevicePlaysEverythingThroughTheThreads) {
    platform::VirtualPcmDeviceBackend backend;
    WaveOutPlayer player(backend, dispatcher);
    // The player counts devices from 1 and the back end from 0, so this is device(0) below.
    player.setDevice(1);
    player.setEvents(&events, 0);
    const int64_t length = 44100 * 8 + 77; // longer than the queue
    ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, length)));
    ASSERT_TRUE(runUntil([&] { return events.stops > 0; }, [&] { backend.advanceMs(50); }));
    expectRamp(backend.device(0)->played(), length, 2);
    ASSERT_FALSE(events.positions.empty());
    // 352877 frames at 44100 Hz come to 8001 ms, the fraction cut off: the last report covers the
    // tail as well.
    EXPECT_EQ(events.positions.back(), length * 1000 / 44100);
    EXPECT_TRUE(std::is_sorted(events.positions.begin(), events.positions.end()));
    EXPECT_FALSE(player.isOpen());
}

TEST_F(WaveOutThreadTest, StopEndsWhenTheDeviceKeepsItsBlocks) {
    platform::VirtualPcmDeviceBackend backend;
    // The device takes blocks and never gives one back, so the filler runs until its queue is
    // full.
    backend.setBehaviour(0, platform::VirtualPcmBehaviour{.holdBuffers = true});
    WaveOutPlayer player(backend, dispatcher);
    player.setDevice(1);
    player.setEvents(&events, 0);
    ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, 44100 * 60)));
    // Waits for the full queue of 64 blocks; the source lasts a minute, so it does not run dry
    // first.
    ASSERT_TRUE(runUntil([&] { return backend.device(0)->queuedBuffers() == 64; },
                         [&] { backend.advanceMs(100); }));
    // Must return even though no queued block will ever be reported as done.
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
    // A tenth of a second at 22050 Hz, the step the position is expected to move in.
    EXPECT_EQ(player.framesPerBuffer(), 2205);
    ASSERT_TRUE(
        runUntil([&] { return player.position() >= 22050; }, [&] { backend.advanceMs(100); }));
    // A jump back from at least 22050, so a position left over from before the seek would lie far
    // beyond the target.
    player.seek(5000);
    ASSERT_TRUE(
        runUntil([&] { return player.position() > 5000; }, [&] { backend.advanceMs(100); }));
    // The first progress after the seek is a whole buffer, 5000 + 2205 = 7205, not a few frames.
    EXPECT_GE(player.position(), 5000 + 2205);
    player.stop();
    EXPECT_FALSE(player.isOpen());
}

// A driver that hangs. The write numbered `write` (from 1), or the first reset, does not
// return until the test releases it; with `dead`, every later call hangs as well. Until
// then, and after the release, it is a virtual device. What it saw is kept in a record
// that outlives it.
struct HangPlan {
    int write = 0;
    bool reset = false;
    bool dead = true;
};

struct DriverRecord {
    Event hung{Event::Reset::manual};    // a call is hanging
    Event release{Event::Reset::manual}; // lets every hanging call return
    std::atomic<bool> dead{false};
    std::atomic<int> callsAfterHang{0}; // calls that reached the driver once it hung
    std::atomic<int> closes{0};
};

class HangingPcmDevice final : public platform::PcmDevice {
public:
    HangingPcmDevice(std::shared_ptr<DriverRecord> record, HangPlan plan)
        : record_(std::move(record)), plan_(plan) {}

    platform::PcmResult open(const platform::PcmFormat& format, platform::PcmOpenMode mode,
                             Notify onBufferDone) override {
        stall(false);
        return inner_.open(format, mode, std::move(onBufferDone));
    }
    bool write(platform::PcmBuffer& buffer) override {
        // A write that hung comes back refused: the device was reset meanwhile.
        if (stall(++writes_ == plan_.write)) return false;
        return inner_.write(buffer);
    }
    void pause() override {
        stall(false);
        inner_.pause();
    }
    void restart() override {
        stall(false);
        inner_.restart();
    }
    void reset() override {
        stall(plan_.reset && !resetHung_.exchange(true));
        inner_.reset();
    }
    void close() override {
        ++record_->closes;
        stall(false);
        inner_.close();
    }
    bool isOpen() const override { return inner_.isOpen(); }

    platform::VirtualPcmDevice& inner() { return inner_; }

private:
    // True when the call hung (and has been released since).
    bool stall(bool hangsHere) {
        if (hangsHere) {
            if (plan_.dead) record_->dead = true;
        } else if (record_->dead) {
            ++record_->callsAfterHang;
        } else {
            return false;
        }
        record_->hung.set();
        record_->release.wait(Event::kInfinite);
        return true;
    }

    const std::shared_ptr<DriverRecord> record_;
    const HangPlan plan_;
    platform::VirtualPcmDevice inner_;
    std::atomic<int> writes_{0};
    std::atomic<bool> resetHung_{false};
};

// One output device, a HangingPcmDevice; the back end keeps no share of it.
class HangingBackend final : public platform::PcmDeviceBackend {
public:
    HangingBackend(std::shared_ptr<DriverRecord> record, HangPlan plan)
        : record_(std::move(record)), plan_(plan) {}
    std::string_view kind() const override { return "virtual"; }
    int outputDeviceCount() override { return 1; }
    std::string outputDeviceName(int) override { return "hanging"; }
    int preferredOutputDevice() override { return 0; }
    std::shared_ptr<platform::PcmDevice> makeOutputDevice(int) override {
        auto device = std::make_shared<HangingPcmDevice>(record_, plan_);
        last = device;
        return device;
    }
    std::unique_ptr<platform::Mixer> openOutputMixer(int) override { return nullptr; }
    int inputDeviceCount() override { return 0; }
    std::string inputDeviceName(int) override { return {}; }
    int preferredInputDevice() override { return -1; }
    std::shared_ptr<platform::CaptureDevice> makeInputDevice(int) override { return nullptr; }
    std::unique_ptr<platform::Mixer> openInputMixer(int) override { return nullptr; }

    std::weak_ptr<HangingPcmDevice> last;

private:
    const std::shared_ptr<DriverRecord> record_;
    const HangPlan plan_;
};

// Polls `done` for up to 30 seconds.
bool eventually(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A player whose driver never comes back from a call is destroyed within the 5 s stop
// limits of its threads, the program's exit with it. The stuck thread keeps the device and
// the blocks the device may hold; the player sends nothing more to the dead driver; the
// source goes with the player; and when the driver lets the thread go at last, it ends
// without touching either (ASan reports any touch of the freed player or source).
TEST_F(WaveOutThreadTest, DestroyedWithinTheStopLimitsWhenTheDriverNeverReturns) {
    struct Case {
        const char* name;
        HangPlan plan;
    };
    for (const Case& c : {Case{"write", {.write = 1}}, Case{"reset", {.reset = true}}}) {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<DriverRecord>();
        HangingBackend backend(record, c.plan);
        auto player = std::make_unique<WaveOutPlayer>(backend, dispatcher);
        player->setDevice(1);
        auto ramp = std::make_shared<RampSource>(44100, 2, 44100 * 60);
        std::weak_ptr<RampSource> source = ramp;
        ASSERT_TRUE(player->play(SourceRef(std::move(ramp))));
        std::weak_ptr<HangingPcmDevice> device = backend.last;
        if (c.plan.reset) {
            // The queue is full: the reset on the filler's way out is where it hangs.
            ASSERT_TRUE(eventually([&] {
                auto d = device.lock();
                return d && d->inner().queuedBuffers() == 64;
            }));
        } else {
            ASSERT_TRUE(record->hung.wait(10000));
        }
        const int abandonedBefore = WorkerThread::abandonedThreads();

        // Destroyed on a thread of its own, so that a destructor that never returns fails
        // the test instead of hanging it.
        Event destroyed;
        const auto before = std::chrono::steady_clock::now();
        std::thread owner([&] {
            player.reset();
            destroyed.set();
        });
        const bool returned = destroyed.wait(30000);
        const auto took = std::chrono::steady_clock::now() - before;
        EXPECT_TRUE(returned) << "the destructor waited for a driver that never returns";
        if (returned) {
            EXPECT_GE(took, std::chrono::milliseconds(5000)) << "it asked the filler first";
            EXPECT_LT(took, std::chrono::milliseconds(2 * 5000 + 1000));
            EXPECT_TRUE(record->hung.isSet());
            EXPECT_EQ(record->callsAfterHang, 0) << "the dead driver was called again";
            EXPECT_EQ(record->closes, 0);
            EXPECT_TRUE(source.expired()) << "the stuck thread keeps the source chain";
            EXPECT_FALSE(device.expired()) << "the device went while a thread was in it";
            EXPECT_EQ(WorkerThread::abandonedThreads(), abandonedBefore + 1);
        }
        record->release.set();
        owner.join();
        // Let go, the thread ends and the device goes, closed by what was left to it.
        EXPECT_TRUE(eventually([&] {
            return device.expired() && WorkerThread::abandonedThreads() == abandonedBefore;
        }));
        EXPECT_EQ(record->closes, 1);
        dispatcher.runPending();
    }
}

// A seek while the filler is stuck in one write gives up on that filler and plays on from
// the new frame. When the write comes back, the thread ends: it reads no more of the
// source (a second reader would tear frames out of the stream the new filler plays).
TEST_F(WaveOutThreadTest, SeekPastAStuckWriteLeavesTheOldFillerNothing) {
    auto record = std::make_shared<DriverRecord>();
    HangingBackend backend(record, HangPlan{.write = 70, .dead = false});
    WaveOutPlayer player(backend, dispatcher);
    player.setDevice(1);
    ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, 44100 * 60)));
    auto device = backend.last.lock();
    ASSERT_NE(device, nullptr);
    platform::VirtualPcmDevice& out = device->inner();
    // Six blocks play and come back; the sixth write after the full queue hangs.
    ASSERT_TRUE(runUntil([&] { return record->hung.isSet(); }, [&] { out.advanceMs(50); }));
    const int abandonedBefore = WorkerThread::abandonedThreads();
    const int64_t target = 441000;
    player.seek(target); // waits the 5 s stop limit for the stuck filler
    const size_t start = out.played().size();
    ASSERT_TRUE(runUntil([&] { return out.queuedBuffers() == 64; }));
    record->release.set();
    EXPECT_TRUE(eventually([&] { return WorkerThread::abandonedThreads() == abandonedBefore; }));
    // Past the queue the new filler had handed over before the release.
    const int64_t frames = 44100 * 9;
    ASSERT_TRUE(runUntil([&] { return out.played().size() >= start + size_t(frames) * 2; },
                         [&] { out.advanceMs(100); }));
    const auto played = out.played();
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(played[start + size_t(i) * 2 + size_t(c)], rampValue(target + i, c)) << i;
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
        // kavfile writes what it is given to a raw file and passes it on to kavnull, which
        // discards it. The hint lists kavfile among the device hints, where deviceIndex looks for
        // it by name.
        conf << "pcm.kavnull { type null }\n"
             << "pcm.kavfile { type file\n slave.pcm \"kavnull\"\n file \"" << raw
             << "\"\n format raw\n hint { show on description \"KAV Test File\" } }\n";
        // Closed here so that the text is on disk before ALSA reads it.
        conf.close();
        ::setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
        // ALSA keeps the configuration it has loaded, so the new path counts only after a reload;
        // TearDown does the same after unsetting it.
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
        // Negative, so the caller's check for an index of at least 0 stops the test when the
        // device is not listed.
        return -2;
    }
};

TEST_F(AlsaThreadTest, FilePluginGetsWhatTheSourceProducedFasterThanRealTime) {
    platform::AlsaPcmDeviceBackend backend;
    const int index = deviceIndex("kavfile");
    ASSERT_GE(index, 0);
    const int64_t length = 44100 * 10 + 3; // 10 s of audio
    {
        // The inner block destroys the player before the file is read, so nothing is still being
        // written to it.
        WaveOutPlayer player(backend, dispatcher);
        player.setDevice(index + 1);
        player.setEvents(&events, 0);
        ASSERT_TRUE(player.play(SourceRef::make<RampSource>(44100, 2, length)));
        // No tick is passed: the plugin takes data on its own, without a virtual clock.
        ASSERT_TRUE(runUntil([&] { return events.stops > 0; }));
        // 441003 frames at 44100 Hz are 10000 ms, with the three extra frames lost in the
        // division.
        EXPECT_EQ(events.positions.back(), length * 1000 / 44100);
        EXPECT_TRUE(std::is_sorted(events.positions.begin(), events.positions.end()));
    }
    // The plugin's raw format has no header, so nothing is skipped.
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
