#include "playback/DeviceMixSource.h"

#include "audio/dsp/DbGain.h"
#include "playback/DeviceChain.h"
#include "tests/playback/EngineTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace kav {
namespace {

using test::constant;
using test::firstMismatch;
using test::PlayerFixture;

class DeviceMixTest : public ::testing::Test, public PlayerFixture {};

// A with cue-out 2 s, B with cue-in 1 s: B starts when A has 3 s left, both are heard for
// those 3 s, and every frame is where it belongs.
TEST_F(DeviceMixTest, TracksOverlapByCueOutPlusCueIn) {
    const std::string a = music("A", 220'500, constant(16'000, 32'000), 0, 2000);
    const std::string b = music("B", 176'400, constant(160, 320), 1000, 0);
    queueMusic(a);
    queueMusic(b);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    const std::vector<Sample> out = pull(mix, 441'000);

    EXPECT_EQ(firstMismatch(out, {{0, 88'200, 16'000, 32'000},
                                  {88'200, 220'500, 16'160, 32'320},
                                  {220'500, 264'600, 160, 320},
                                  {264'600, 441'000, 0, 0}}),
              -1);
    // B was the last entry: the engine stopped with run-out and the mix ends 7 s after B.
    EXPECT_TRUE(engine().flags().engineStopped);
    EXPECT_TRUE(engine().flags().runOut);
    EXPECT_EQ(mix.length(), 176'400 + DeviceMixSource::kRunOutFrames);
    EXPECT_EQ(test::logMessages(log(kMusicLog)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(test::logMessages(log(kSystemLog)),
              (std::vector<std::string>{"Music start: A", "Music start: B"}));
}

// Device 1 follows device 0's decision to the frame, whether it reads in step with device 0
// or some blocks behind it.
TEST_F(DeviceMixTest, DevicesSwitchAtTheSameFrame) {
    const std::string a = music("A", 100'003, constant(1600, -1600), 0, 500);
    const std::string b = music("B", 70'001, constant(48, 96), 250, 0);
    const std::string c = music("C", 30'011, constant(-32, 16), 0, 0);
    for (int lag : {0, 3}) {
        SCOPED_TRACE(lag);
        for (const std::string& r : {a, b, c}) queueMusic(r);
        engine().engineReset();
        DeviceMixSource mix0(engine(), 0);
        DeviceMixSource mix1(engine(), 1);
        EXPECT_EQ(engine().deviceCount(), 2);
        std::vector<Sample> out0, out1;
        std::vector<Sample> block(2 * test::kBlockFrames);
        for (int i = 0; i < 60 + lag; ++i) {
            mix0.read(block);
            out0.insert(out0.end(), block.begin(), block.end());
            if (i < lag) continue;
            mix1.read(block);
            out1.insert(out1.end(), block.begin(), block.end());
        }
        out0.resize(out1.size());
        EXPECT_EQ(std::mismatch(out0.begin(), out0.end(), out1.begin()).first - out0.begin(),
                  std::ptrdiff_t(out0.size()));
        // B starts 0.75 s before A ends: A's frame 100003 - 33075.
        EXPECT_EQ(out1[2 * (100'003 - 33'075)], 1648);
        EXPECT_EQ(out1[2 * (100'003 - 33'075 - 1)], 1600);
    }
}

// Zone z is bit z - 1 of an announcement's mask; device d plays zones 2d + 1 (left) and
// 2d + 2 (right). Music ignores the mask.
TEST_F(DeviceMixTest, ZoneMaskSilencesTheChannelsOfOtherZones) {
    struct Case {
        int zones;
        bool heard[2][2]; // [device][channel]
    };
    const Case cases[] = {
        {5, {{true, false}, {true, false}}},      // zones 1 and 3
        {0xFFFB, {{true, true}, {false, true}}}, // zone 3 cleared
        {0, {{false, false}, {false, false}}},
    };
    const std::string tune = music("Tune", 44'100, constant(800, 800));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zones);
        engine().engineReset(); // lets go of the last case's streams
        const std::string ann = announcement("Notice", 44'100, constant(1600, 3200));
        setAnnZones(ann, c.zones);
        queue(kCategoryAnnouncement, ann);
        queueMusic(tune);
        engine().engineReset();
        DeviceMixSource mix0(engine(), 0);
        DeviceMixSource mix1(engine(), 1);
        std::vector<Sample> out[2] = {std::vector<Sample>(), std::vector<Sample>()};
        std::vector<Sample> block(2 * test::kBlockFrames);
        for (int i = 0; i < 20; ++i) {
            for (int d = 0; d < 2; ++d) {
                (d == 0 ? mix0 : mix1).read(block);
                out[d].insert(out[d].end(), block.begin(), block.end());
            }
        }
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(firstMismatch(out[d], {{0, 44'100, c.heard[d][0] ? 1600 : 0,
                                              c.heard[d][1] ? 3200 : 0},
                                             {44'100, 88'200, 800, 800}}),
                      -1)
                << "device " << d;
        }
    }
}

// A track measured at +6 dB in a zone at -3 dB plays at -9 dB there; the other zone is at
// 0 dB and gets -6 dB.
TEST_F(DeviceMixTest, ItemLevelIsTakenOffTheZoneVolume) {
    iniSetDb(settings(), "zones", "musicvolume0", -3);
    const auto tone = [](int64_t frame, int) {
        return Sample(std::lround(std::sin(frame * 2 * M_PI * 441 / 44100) * 20'000)) * 16;
    };
    const std::string track = music("Loud", 44'100, tone);
    setItemLevel(track, 6);
    queueMusic(track);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    const std::vector<Sample> out = pull(mix, 44'100);
    int64_t wrong = -1;
    for (int64_t f = 0; f < 44'100 && wrong < 0; ++f) {
        if (out[size_t(2 * f)] != mulQ24(tone(f, 0), dbGain(-9)) ||
            out[size_t(2 * f + 1)] != mulQ24(tone(f, 1), dbGain(-6)))
            wrong = f;
    }
    EXPECT_EQ(wrong, -1);
}

TEST_F(DeviceMixTest, LengthAndPositionFollowTheEngine) {
    const std::string a = music("A", 88'200, constant(16, 16), 0, 1000);
    queueMusic(a);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    // Nothing has started: both streams silent, the engine running.
    EXPECT_EQ(mix.length(), DeviceMixSource::kRunningMarginFrames);
    pull(mix, 22'050);
    EXPECT_EQ(mix.length(), 88'200 + DeviceMixSource::kRunningMarginFrames);
    EXPECT_EQ(mix.position(), 22'050);
    // The status shows the item's length without its cue-out; the position handed to it
    // is what the output queue will play 7 s later.
    const StatusDisplay::Snapshot s = engine().status().snapshot();
    EXPECT_EQ(s.state, StatusDisplay::kMusic);
    EXPECT_EQ(s.title, "A");
    EXPECT_EQ(s.lengthMs, 1000);
    EXPECT_EQ(s.remainingMs, 1000 - (500 - 7000));
    EXPECT_EQ(engine().remainingMs(), s.remainingMs);

    engine().flags().externalProgramRunning = true; // no step while a plug-in runs
    EXPECT_EQ(mix.length(), 88'200);
    engine().flags().externalProgramRunning = false;

    // Empty playlist at A's trigger point: stop with run-out.
    pull(mix, 88'200);
    EXPECT_TRUE(engine().flags().engineStopped);
    EXPECT_EQ(mix.length(), 88'200 + DeviceMixSource::kRunOutFrames);
    engine().engineReset();
    engine().flags().engineStopped = true;
    EXPECT_EQ(mix.length(), -44'100); // nothing usable left
}

TEST_F(DeviceMixTest, NoStepIsTakenWhileAPluginRuns) {
    const std::string a = music("A", 44'100, constant(16, 16));
    const std::string b = music("B", 44'100, constant(32, 32));
    queueMusic(a);
    queueMusic(b);
    engine().engineReset();
    DeviceMixSource mix(engine(), 0);
    pull(mix, 8820);
    engine().flags().externalProgramRunning = true;
    const std::vector<Sample> held = pull(mix, 44'100);
    EXPECT_EQ(playlist().count(), 1); // B waits
    EXPECT_EQ(firstMismatch(held, {{0, 44'100 - 8820, 16, 16}, {44'100 - 8820, 44'100, 0, 0}}),
              -1);
    engine().flags().externalProgramRunning = false;
    const std::vector<Sample> after = pull(mix, 4410);
    EXPECT_EQ(playlist().count(), 0);
    EXPECT_EQ(firstMismatch(after, {{0, 4410, 32, 32}}), -1);
}

// The full chain keeps every sample within 16-bit range even when two full-scale items
// overlap, with both processors on.
TEST_F(DeviceMixTest, DeviceChainLimitsTheSumOfOverlappingItems) {
    iniSetBool(settings(), "settings", "multiband", true);
    iniSetBool(settings(), "settings", "compressor", true);
    const auto square = [](int64_t frame, int) { return (frame / 50) % 2 ? 0x7FFF0 : -0x7FFF0; };
    queueMusic(music("A", 88'200, square, 0, 1000));
    queueMusic(music("B", 88'200, square, 500, 0));
    engine().engineReset();
    SourceRef chain = buildDeviceChain(engine(), 0);
    ASSERT_TRUE(chain->ok());
    EXPECT_EQ(chain->sampleRate(), 44'100);
    EXPECT_EQ(chain->channels(), 2);
    EXPECT_LE(chain->peak(), kPcmPeak);
    const std::vector<Sample> out = pull(*chain, 176'400);
    Sample loudest = 0;
    for (Sample s : out) loudest = std::max(loudest, std::abs(s));
    EXPECT_LE(loudest, kPcmPeak);
    EXPECT_GT(loudest, kPcmPeak / 4); // and it is not silence

    EXPECT_FALSE(buildDeviceChain(engine(), 8)->ok());
}

} // namespace
} // namespace kav
