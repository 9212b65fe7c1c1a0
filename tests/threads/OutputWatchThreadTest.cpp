// The output watch on real threads and the real clock: two zone pairs on the null back end,
// the second pair's device made to stall inside its driver call or to drop what it is
// given. The watch finds it, reopens it on its own, and the first pair plays on. Run under
// ThreadSanitizer as well.
#include "control/HeadlessView.h"
#include "control/PlayerController.h"
#include "core/LoopDispatcher.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/NullPcmStream.h"
#include "platform/QueuedPcmDevice.h"
#include "tests/core/Eventually.h"
#include "tests/playback/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace kav {
namespace {

using namespace std::chrono_literals;

enum class Fault { none, stall, drop };

// What the faulty device's streams do, shared by every device made for it.
struct FaultSwitch {
    std::mutex mutex;
    std::condition_variable changed;
    Fault fault = Fault::none;

    void set(Fault f) {
        {
            std::lock_guard lock(mutex);
            fault = f;
        }
        changed.notify_all();
    }
    Fault get() {
        std::lock_guard lock(mutex);
        return fault;
    }
};

// A paced stream that sees its samples; stalled, a write does not return (as a hung
// driver's) until the fault is lifted, whatever wakes the device.
class FaultyStream final : public platform::NullPcmStream {
public:
    explicit FaultyStream(FaultSwitch& faults) : faults_(faults) {}
    int64_t write(std::span<const int16_t> samples) override {
        std::unique_lock lock(faults_.mutex);
        faults_.changed.wait(lock, [&] { return faults_.fault != Fault::stall; });
        if (faults_.fault == Fault::drop) return -1;
        lock.unlock();
        return NullPcmStream::write(samples);
    }

protected:
    bool wantsSamples() const override { return true; }

private:
    FaultSwitch& faults_;
};

class FaultyBackend final : public platform::NullPcmDeviceBackend {
public:
    std::shared_ptr<platform::PcmDevice> makeOutputDevice(int index) override {
        if (index != 1) return NullPcmDeviceBackend::makeOutputDevice(index);
        return std::make_shared<platform::QueuedPcmDevice>(std::make_unique<FaultyStream>(faults));
    }
    FaultSwitch faults;
};

class OutputWatchThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone) oldZone_ = zone;
        hadZone_ = zone != nullptr;
        ::setenv("TZ", "UTC0", 1);
        platform::localFields(0);
        std::filesystem::create_directories(root_ + "/Music");
        iniSetBool(settings(), setting::kSettings, "sequence", false);
        iniSetInt(settings(), "zones", "count", 4);
        iniSetInt(settings(), "zones", "sounddevice2", 1);
        iniSetInt(settings(), "zones", "sounddevice4", 2);
        for (int i = 0; i < 2; ++i) {
            const std::string record = root_ + "/Music/Track" + std::to_string(i) + ".raf";
            setItemAudioType(record, kAudioWav);
            test::writeWav(itemAudioPath(record), 44100, 2, 66150, test::constant(1600, 1600));
        }
    }
    void TearDown() override {
        if (hadZone_)
            ::setenv("TZ", oldZone_.c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    std::string settings() const { return root_ + "/settings.ini"; }
    template <class Work>
    auto onLoop(Work&& work) {
        std::promise<decltype(work())> done;
        loop_.post([&] { done.set_value(work()); });
        return done.get_future().get();
    }
    OutputHealth health(PlayerController& p, int pair) {
        return onLoop([&] { return p.outputWatch().health(pair); });
    }
    int64_t framesOf(PlayerController& p, int pair) {
        return onLoop([&] { return p.output(pair).lookAtOutput(0).frames; });
    }

    test::TempFolder temp_{"output-watch-threads"};
    std::string root_ = temp_.file("KAV");
    LoopDispatcher loop_;
    FaultyBackend backend_;
    bool hadZone_ = false;
    std::string oldZone_;
};

TEST_F(OutputWatchThreadTest, AStalledDriverIsGivenUpAndTheOutputReopened) {
    HeadlessView view(false);
    ControllerSetup setup;
    setup.dataRoot = root_;
    PlayerController player(setup, realClock(), loop_, backend_, view);
    std::thread loopThread([this] { loop_.run(); });
    onLoop([&] {
        player.start();
        player.onCommandLine({"kav"});
        return 0;
    });
    ASSERT_TRUE(test::eventually([&] { return framesOf(player, 1) > 22050; }));

    backend_.faults.set(Fault::stall);
    ASSERT_TRUE(test::eventually([&] { return health(player, 1).faults == 1; }));
    // The first pair plays on meanwhile, at its pace.
    const int64_t before = framesOf(player, 0);
    ASSERT_TRUE(test::eventually([&] { return framesOf(player, 0) > before + 8820; }));
    EXPECT_EQ(health(player, 0).faults, 0);
    EXPECT_TRUE(onLoop([&] { return player.output(0).isOpen(); }));

    // Lifted: the reopened device takes frames again (its recovery is told a rate window
    // later, which the stepped tests see).
    backend_.faults.set(Fault::none);
    ASSERT_TRUE(
        test::eventually([&] { return onLoop([&] { return player.output(1).isOpen(); }); }));
    const int64_t reopened = framesOf(player, 1);
    EXPECT_TRUE(test::eventually([&] { return framesOf(player, 1) > reopened + 8820; }));
    EXPECT_EQ(health(player, 1).faults, 1);
    EXPECT_GE(health(player, 1).reopens, 1);
    EXPECT_EQ(health(player, 0).faults, 0);
    onLoop([&] {
        player.shutdown();
        return 0;
    });
    loop_.quit();
    loopThread.join();
}

TEST_F(OutputWatchThreadTest, ADeviceThatDropsWhatItIsGivenIsAFault) {
    HeadlessView view(false);
    ControllerSetup setup;
    setup.dataRoot = root_;
    PlayerController player(setup, realClock(), loop_, backend_, view);
    std::thread loopThread([this] { loop_.run(); });
    onLoop([&] {
        player.start();
        player.onCommandLine({"kav"});
        return 0;
    });
    ASSERT_TRUE(test::eventually([&] { return framesOf(player, 1) > 0; }));
    backend_.faults.set(Fault::drop);
    EXPECT_TRUE(test::eventually([&] { return health(player, 1).faults == 1; }, 20s));
    EXPECT_EQ(health(player, 1).fault, OutputFault::slow);
    EXPECT_EQ(health(player, 0).faults, 0);
    backend_.faults.set(Fault::none);
    onLoop([&] {
        player.shutdown();
        return 0;
    });
    loop_.quit();
    loopThread.join();
}

} // namespace
} // namespace kav
