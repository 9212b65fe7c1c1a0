#include "playback/DeviceMixSource.h"

#include "audio/dsp/DbGain.h"
#include "core/ItemFiles.h"
#include "playback/DeviceChain.h"
#include "tests/playback/EngineTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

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

constexpr int64_t kBlock = test::kBlockFrames;

struct Heard {
    std::vector<Sample> device0, device1;
};

// Device 0 reads `frames` in filler blocks; device 1 reads in blocks of `block1` frames,
// never ahead of device 0 and at least `lag` frames behind it, and at the end catches up.
// `check1` runs after every read of device 1 with the frames it has read.
Heard readBoth(DeviceMixSource& mix0, DeviceMixSource& mix1, int64_t frames, int64_t lag,
               int64_t block1, const std::function<void(int64_t)>& check1 = {}) {
    Heard heard;
    heard.device0.resize(size_t(2 * frames));
    heard.device1.resize(size_t(2 * frames));
    int64_t read1 = 0;
    auto readDevice1 = [&](int64_t upTo) {
        while (read1 < upTo) {
            const int64_t n = std::min(block1, frames - read1);
            mix1.read(std::span(heard.device1).subspan(size_t(2 * read1), size_t(2 * n)));
            read1 += n;
            if (check1) check1(read1);
        }
    };
    for (int64_t read0 = 0; read0 < frames;) {
        const int64_t n = std::min(kBlock, frames - read0);
        mix0.read(std::span(heard.device0).subspan(size_t(2 * read0), size_t(2 * n)));
        read0 += n;
        // Whole blocks only, as far as device 0 and the lag allow.
        readDevice1(read1 + std::max<int64_t>(0, (read0 - lag - read1) / block1) * block1);
    }
    readDevice1(frames);
    return heard;
}

// The first frame at which device 1 differs from device 0, or -1.
int64_t firstDifference(const Heard& heard) {
    const auto at =
        std::mismatch(heard.device0.begin(), heard.device0.end(), heard.device1.begin());
    return at.first == heard.device0.end() ? -1 : (at.first - heard.device0.begin()) / 2;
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
        const Heard heard = readBoth(mix0, mix1, 60 * kBlock, lag * kBlock, kBlock);
        EXPECT_EQ(firstDifference(heard), -1);
        // B starts 0.75 s before A ends: A's frame 100003 - 33075.
        EXPECT_EQ(heard.device1[2 * (100'003 - 33'075)], 1648);
        EXPECT_EQ(heard.device1[2 * (100'003 - 33'075 - 1)], 1600);
    }
}

// Items that make device 0 step at nearly every read: three of 50 ms, one whose audio
// cannot be opened, a missing record. However far behind device 0 device 1 reads, and in
// whatever blocks (two switches inside one read), it plays each at device 0's frame, and
// it keeps running after device 0 has stopped until it has played them.
TEST_F(DeviceMixTest, LaggingDevicePlaysEveryItemAtDevice0sFrame) {
    const std::string a = music("A", 30'000, constant(1600, -1600));
    const std::string x1 = music("X1", 2205, constant(48, 96));
    const std::string x2 = music("X2", 2205, constant(-32, 16));
    const std::string x3 = music("X3", 2205, constant(64, -64));
    const std::string broken = music("Broken", 4410, constant(800, 800));
    std::filesystem::remove(itemAudioPath(broken));
    std::string gone = music("Gone", 4410, constant(800, 800));
    const std::string goneRecord = gone;
    ASSERT_TRUE(deleteItem(gone));
    const std::string b = music("B", 20'000, constant(160, 320));
    struct Case {
        int64_t lagBlocks;
        int64_t block1;
    };
    for (const Case c : {Case{0, kBlock}, Case{5, kBlock}, Case{5, 8192}, Case{2, 1000}}) {
        SCOPED_TRACE(std::to_string(c.lagBlocks) + " blocks behind, reads of " +
                     std::to_string(c.block1));
        for (const std::string& r : {a, x1, x2, x3, broken, goneRecord, b}) queueMusic(r);
        // The output ends with B, so only queued items can keep device 1 going.
        playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
        engine().engineReset();
        DeviceMixSource mix0(engine(), 0);
        DeviceMixSource mix1(engine(), 1);
        int64_t endedAt = -1;
        const Heard heard =
            readBoth(mix0, mix1, 20 * kBlock, c.lagBlocks * kBlock, c.block1, [&](int64_t read) {
                if (endedAt < 0 && mix1.position() >= mix1.length()) endedAt = read;
            });
        // Steps at A's end, at X1's end, at the next read X3, at the one after Broken and
        // Gone, which queue nothing, and B at once, and the restart command at B's end.
        EXPECT_EQ(firstMismatch(heard.device0, {{0, 30'000, 1600, -1600},
                                                {30'000, 32'205, 48, 96},
                                                {32'205, 34'410, -32, 16},
                                                {34'410, 8 * kBlock, 0, 0},
                                                {8 * kBlock, 8 * kBlock + 2205, 64, -64},
                                                {8 * kBlock + 2205, 9 * kBlock, 0, 0},
                                                {9 * kBlock, 9 * kBlock + 20'000, 160, 320},
                                                {9 * kBlock + 20'000, 20 * kBlock, 0, 0}}),
                  -1);
        EXPECT_TRUE(engine().flags().engineStopped);
        EXPECT_EQ(firstDifference(heard), -1);
        EXPECT_TRUE(endedAt < 0 || endedAt >= 9 * kBlock + 20'000) << endedAt;
    }
}

// In loop mode a 50 ms item starts at every read of device 0.
class DeviceMixQueueTest : public DeviceMixTest {
protected:
    void SetUp() override {
        iniSetBool(settings(), "settings", "playlistloop", true);
        queueMusic(music("Short", 2205, constant(48, 96)));
        engine().engineReset();
    }
    size_t started() { return test::logMessages(log(kMusicLog)).size(); }
    static constexpr int64_t kQueue = PlaybackEngine::kPendingSwitches;
};

// Device 1 so far behind that its queue is full holds device 0 back: device 0 takes the
// next entry once device 1 has started one, so the two still play the same.
TEST_F(DeviceMixQueueTest, AFullQueueHoldsDevice0UntilTheDeviceCatchesUp) {
    DeviceMixSource mix0(engine(), 0);
    DeviceMixSource mix1(engine(), 1);
    const int64_t lagBlocks = kQueue + 10;
    const Heard heard = readBoth(mix0, mix1, (lagBlocks + 20) * kBlock, lagBlocks * kBlock, kBlock);
    EXPECT_EQ(firstDifference(heard), -1);
    // Held from the read after the queue filled until device 1 read its first block.
    EXPECT_EQ(firstMismatch(heard.device0,
                            {{(kQueue - 1) * kBlock, (kQueue - 1) * kBlock + 2205, 48, 96},
                             {kQueue * kBlock, (lagBlocks + 1) * kBlock, 0, 0},
                             {(lagBlocks + 1) * kBlock, (lagBlocks + 1) * kBlock + 2205, 48, 96}}),
              -1);
    EXPECT_EQ(started(), size_t(kQueue + 19));
}

// A device whose mix has gone (its output failed to open) gets nothing and holds nothing
// back; one that stopped reading holds device 0 for an output queue's worth of reads, then
// what it holds is dropped.
TEST_F(DeviceMixQueueTest, DevicesThatStoppedReadingHoldNothingBack) {
    DeviceMixSource mix0(engine(), 0);
    std::optional<DeviceMixSource> mix1(std::in_place, engine(), 1);
    mix1.reset();
    pull(mix0, (kQueue + 10) * kBlock);
    EXPECT_EQ(started(), size_t(kQueue + 10));

    engine().engineReset();
    DeviceMixSource again0(engine(), 0);
    DeviceMixSource stalled1(engine(), 1);
    const int64_t held = PlaybackEngine::kStallReads;
    const std::vector<Sample> out = pull(again0, (kQueue + held + 5) * kBlock);
    EXPECT_EQ(
        firstMismatch(out, {{kQueue * kBlock, (kQueue + held) * kBlock, 0, 0},
                            {(kQueue + held) * kBlock, (kQueue + held) * kBlock + 2205, 48, 96}}),
        -1);
    EXPECT_EQ(started(), size_t(kQueue + 10 + kQueue + 5));

    // Switching the player off lets go of what a device still had queued.
    engine().engineReset();
    EXPECT_EQ(firstMismatch(pull(stalled1, (kQueue + held + 5) * kBlock),
                            {{0, (kQueue + held + 5) * kBlock, 0, 0}}),
              -1);
}

// Zone z is bit z - 1 of an announcement's mask; device d plays zones 2d + 1 (left) and
// 2d + 2 (right). Music ignores the mask.
TEST_F(DeviceMixTest, ZoneMaskSilencesTheChannelsOfOtherZones) {
    struct Case {
        int zones;
        bool heard[2][2]; // [device][channel]
    };
    const Case cases[] = {
        {5, {{true, false}, {true, false}}},     // zones 1 and 3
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
            EXPECT_EQ(firstMismatch(
                          out[d], {{0, 44'100, c.heard[d][0] ? 1600 : 0, c.heard[d][1] ? 3200 : 0},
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
    EXPECT_EQ(firstMismatch(held, {{0, 44'100 - 8820, 16, 16}, {44'100 - 8820, 44'100, 0, 0}}), -1);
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

namespace kav {
namespace {

// Several device mixes read in an order the test chooses; each keeps what it read.
class MixReaders {
public:
    MixReaders(PlaybackEngine& engine, const std::vector<int>& devices) {
        for (int d : devices) mixes_.emplace_back(std::make_unique<DeviceMixSource>(engine, d));
        heard_.resize(mixes_.size());
    }
    // One read of `frames` by reader i.
    void read(size_t i, int64_t frames) {
        std::vector<Sample>& out = heard_[i];
        const size_t at = out.size();
        out.resize(at + size_t(2 * frames));
        mixes_[i]->read(std::span(out).subspan(at, size_t(2 * frames)));
    }
    int64_t framesRead(size_t i) const { return int64_t(heard_[i].size() / 2); }
    const std::vector<Sample>& heard(size_t i) const { return heard_[i]; }
    size_t size() const { return mixes_.size(); }

private:
    std::vector<std::unique_ptr<DeviceMixSource>> mixes_;
    std::vector<std::vector<Sample>> heard_;
};

// Items that start at nearly every read, with overlaps, cue points, a missing record and
// audio that cannot be played.
class DeviceMixOrderTest : public DeviceMixTest {
protected:
    void queueProgramme() {
        const std::vector<std::string> items = {
            music("A", 30'000, constant(1600, -1600), 0, 100),
            music("X1", 2205, constant(48, 96), 20, 0),
            music("X2", 3000, constant(-32, 16)),
            music("X3", 5000, constant(64, -64), 0, 30),
            music("X4", 1200, constant(112, 16), 10, 10),
            music("X5", 6100, constant(-80, 32)),
            music("X6", 2500, constant(16, 16)),
            music("X7", 9000, constant(160, 320), 50, 0),
            music("X8", 700, constant(-16, -16)),
            music("X9", 4410, constant(208, -208)),
        };
        const std::string broken = music("Broken", 4410, constant(800, 800));
        std::filesystem::remove(itemAudioPath(broken));
        std::string gone = music("Gone", 4410, constant(800, 800));
        const std::string goneRecord = gone;
        deleteItem(gone);
        for (size_t i = 0; i < items.size(); ++i) {
            queueMusic(items[i]);
            if (i == 3) queueMusic(broken);
            if (i == 6) queueMusic(goneRecord);
        }
        engine().engineReset();
    }
    static constexpr int64_t kBlock = test::kBlockFrames;
    static constexpr int64_t kFrames = 30 * kBlock;

    // What one device alone hears of the programme.
    std::vector<Sample> alone() {
        queueProgramme();
        MixReaders one(engine(), {0});
        while (one.framesRead(0) < kFrames) one.read(0, test::kBlockFrames);
        return one.heard(0);
    }
};

// However the devices' reads interleave (one device reading far ahead of the others,
// device 0 last), every device hears what one device alone hears: the same items from the
// same frames. Devices that read in blocks of their own all hear the same as each other
// (where a read ends decides whether a short item's successor waits for the next one).
TEST_F(DeviceMixOrderTest, WhicheverDeviceReadsFirstEveryDeviceSwitchesAtTheSameFrame) {
    const std::vector<Sample> reference = alone();
    struct Case {
        std::string name;
        std::vector<int> devices;
        // Which reader reads next, and how much, after `reads` reads.
        std::function<std::pair<size_t, int64_t>(const MixReaders&, int reads)> next;
        bool sameBlocks = true;
    };
    const Case cases[] = {
        {"device 1 ahead by 20 blocks",
         {0, 1},
         [](const MixReaders& r, int) {
             return std::pair{
                 r.framesRead(1) < r.framesRead(0) + 20 * kBlock ? size_t(1) : size_t(0), kBlock};
         }},
        {"eight devices, the last first",
         {0, 1, 2, 3, 4, 5, 6, 7},
         [](const MixReaders& r, int) {
             // Each device reads as long as it is not more than 8 blocks ahead of the one
             // below it, the highest first.
             for (size_t i = r.size(); i-- > 0;) {
                 if (i == 0 || r.framesRead(i) < r.framesRead(i - 1) + 8 * kBlock)
                     if (r.framesRead(i) < kFrames) return std::pair{i, kBlock};
             }
             return std::pair{size_t(0), kBlock};
         }},
        {"three devices in blocks of their own",
         {0, 3, 5},
         [](const MixReaders& r, int reads) {
             static const int64_t blocks[] = {kBlock, 1000, 8192};
             const size_t i = size_t((reads * 7) % 3);
             return std::pair{i, blocks[i]};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playlist().clear();
        queueProgramme();
        MixReaders readers(engine(), c.devices);
        for (int reads = 0;; ++reads) {
            bool done = true;
            for (size_t i = 0; i < readers.size(); ++i)
                done = done && readers.framesRead(i) >= kFrames;
            if (done) break;
            auto [i, n] = c.next(readers, reads);
            if (readers.framesRead(i) >= kFrames) {
                // This one is done: the lowest that is not reads.
                for (i = 0; readers.framesRead(i) >= kFrames; ++i) {
                }
            }
            readers.read(i, std::min(n, kFrames - readers.framesRead(i)));
        }
        const std::vector<Sample>& expected = c.sameBlocks ? reference : readers.heard(0);
        for (size_t i = 0; i < readers.size(); ++i) {
            SCOPED_TRACE("device " + std::to_string(c.devices[i]));
            const std::vector<Sample>& heard = readers.heard(i);
            const auto diff = std::mismatch(heard.begin(), heard.end(), expected.begin());
            EXPECT_EQ(diff.first == heard.end() ? -1 : (diff.first - heard.begin()) / 2, -1);
        }
    }
}

// Without a mix for device 0 (its output did not open) the other devices take the steps.
TEST_F(DeviceMixOrderTest, TheOtherDevicesPlayWhenDevice0HasNoMix) {
    const std::vector<Sample> reference = alone();
    playlist().clear();
    queueProgramme();
    MixReaders readers(engine(), {1, 2});
    while (readers.framesRead(1) < kFrames) {
        readers.read(0, test::kBlockFrames);
        readers.read(1, test::kBlockFrames);
    }
    EXPECT_TRUE(readers.heard(0) == reference);
    EXPECT_TRUE(readers.heard(1) == reference);
}

// When the last device mix goes, the status display shows that nothing plays.
TEST_F(DeviceMixTest, TheStatusIsClearedWhenTheMixesAreTornDown) {
    queueMusic(music("Tune", 88'200, constant(800, 800)));
    engine().engineReset();
    {
        DeviceMixSource mix0(engine(), 0);
        DeviceMixSource mix1(engine(), 1);
        pull(mix0, 4410);
        (void)mix0.position();
        EXPECT_EQ(engine().status().snapshot().title, "Tune");
        EXPECT_GT(engine().remainingMs(), 0);
    }
    EXPECT_EQ(engine().status().snapshot().state, StatusDisplay::kNoIcon);
    EXPECT_EQ(engine().status().snapshot().title, "");
    EXPECT_EQ(engine().remainingMs(), 0);
}

} // namespace
} // namespace kav
