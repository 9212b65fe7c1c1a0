// Gain arithmetic, level and peak measurement, channel and gain filters, fades and zone
// gains.
#include "TestSources.h"
#include "audio/ItemStream.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/dsp/DbGain.h"
#include "audio/dsp/FadeState.h"
#include "audio/dsp/GainFilter.h"
#include "audio/dsp/GainRamp.h"
#include "audio/dsp/Level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav {
namespace {

using test::bufferSource;
using test::functionSource;
using test::randomSamples;
using test::readFrames;

// Gains are Q24 fixed point held in 32 bits, so the largest factor lies just below 128. A gain of
// 42 dB is a factor of 125.9 and still fits, while 43 dB would be 141.3 and saturates. At the
// other end -127 dB and below are exact silence.
TEST(DbGainTable, UnitySilenceAndSaturation) {
    EXPECT_EQ(dbGain(0), kUnityGain);
    EXPECT_EQ(dbGain(-127), 0);
    EXPECT_EQ(dbGain(-128), 0);
    EXPECT_EQ(dbGain(43), 0x7FFFFFFF);
    EXPECT_EQ(dbGain(127), 0x7FFFFFFF);
    EXPECT_LT(dbGain(42), 0x7FFFFFFF);
    // 20 dB is ten times, 6 dB very nearly twice.
    EXPECT_EQ(dbGain(20), 10 * kUnityGain);
    // Rounded to nearest, not truncated: 16777216 / 10 is 1677721.6, which has to come out as
    // 1677722.
    EXPECT_EQ(dbGain(-20), (kUnityGain + 5) / 10);
    EXPECT_NEAR(double(dbGain(6)) / kUnityGain, 1.99526, 1e-5);
    // Strict growth keeps neighbouring steps distinct even at the quiet end, where -126 dB is a
    // table value of about 8.
    for (int db = -126; db < 43; ++db) EXPECT_LT(dbGain(db), dbGain(db + 1)) << db;
}

TEST(Q24Multiply, UnityAndHalvingAreExact) {
    for (Sample s : randomSamples(1, 10000, 1 << 23)) {
        EXPECT_EQ(mulQ24(s, kUnityGain), s);
        // The shift rounds towards minus infinity, so halving -3 has to give -2, not -1.
        EXPECT_EQ(mulQ24(s, kUnityGain / 2), s >> 1);
    }
}

TEST(Q24Multiply, StaysWithinThreeOfTheExactProductOverItsRange) {
    const std::vector<Sample> samples = randomSamples(2, 20000, 1 << 23);
    const std::vector<Sample> gains = randomSamples(3, 20000, 0x7FFFFFFF);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Folds negative gains onto 0..0x7FFFFFFF. Adding one before negating maps -1 to 0 and
        // keeps INT32_MIN from overflowing.
        const int32_t g = gains[i] < 0 ? -(gains[i] + 1) : gains[i];
        const int64_t exact = (int64_t(samples[i]) * g) >> 24;
        const int64_t got = mulQ24(samples[i], g);
        // The tolerance is one-sided: a result may fall up to 3 below the floored 64-bit product,
        // but may not exceed it.
        EXPECT_LE(got, exact);
        EXPECT_GE(got, exact - 3);
    }
}

TEST(GainRamp, VectorLoopsGiveThePlainLoopsSamples) {
    std::mt19937 rng(3);
    for (int channels = 1; channels <= 3; ++channels) {
        // Lengths from 0 to 39 take in the empty block, very short blocks and the samples left
        // over after whole vectors.
        for (size_t frames = 0; frames < 40; ++frames) {
            const auto in = randomSamples(uint32_t(frames * 7 + size_t(channels)),
                                          frames * size_t(channels), 1 << 23);
            const int32_t gain = int32_t(rng() % uint32_t(kUnityGain * 2));
            const int32_t step = int32_t(rng() % 20001) - 10000;
            // Both buffers start with the same noise, so a sample that one loop writes and the
            // other skips shows up as a difference.
            const auto base = randomSamples(99, in.size(), 1 << 20);
            std::vector<Sample> fast = base, plain = base;
            applyGainRamp(in.data(), fast.data(), frames, channels, gain, step);
            reference::applyGainRamp(in.data(), plain.data(), frames, channels, gain, step);
            EXPECT_EQ(fast, plain) << channels << " " << frames;
            // Adds on top of the ramp result above, so this comparison relies on the two buffers
            // already being equal.
            addGainRamp(in.data(), fast.data(), frames, channels, gain, step);
            reference::addGainRamp(in.data(), plain.data(), frames, channels, gain, step);
            EXPECT_EQ(fast, plain) << channels << " " << frames;
            // Channel gains work in place, hence the reload with the input. The second gain is a
            // third of the first, so mixed-up channels are noticed.
            fast = plain = in;
            applyChannelGains(fast.data(), frames, channels, gain, gain / 3);
            reference::applyChannelGains(plain.data(), frames, channels, gain, gain / 3);
            EXPECT_EQ(fast, plain) << channels << " " << frames;
        }
    }
}

TEST(LevelByte, SineSquareAndSilence) {
    std::vector<Sample> sine(44100), square(44100, kFullScale), silent(4410, 0);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = Sample(
            std::lround(kFullScale * std::sin(2 * std::numbers::pi * 1000 * double(i) / 44100)));
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? -kFullScale : kFullScale;
    // A sine has half the mean square of a square wave with the same peak, which is 3 dB less: 12
    // against 15.
    EXPECT_EQ(measureLevel(sine), 12);
    EXPECT_EQ(measureLevel(square), 15);
    EXPECT_EQ(measureLevel(silent), -127);
    // An empty block has no mean to take and reads as silence.
    EXPECT_EQ(measureLevel({}), -127);
    // Half the amplitude is 6 dB down.
    for (Sample& s : square) s /= 2;
    EXPECT_EQ(measureLevel(square), 9);
}

TEST(LevelByte, PerChannelOfInterleavedFrames) {
    std::vector<Sample> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(i % 2 ? kFullScale : -kFullScale);
        frames.push_back(0);
    }
    EXPECT_EQ(measureChannelLevel(frames, 2, 0), 15);
    EXPECT_EQ(measureChannelLevel(frames, 2, 1), -127);
    EXPECT_EQ(measureLevel(frames), 12); // half the samples silent
}

TEST(LevelByte, MatchesAPlainReferenceOnRandomBlocks) {
    for (uint32_t seed = 0; seed < 50; ++seed) {
        // Amplitudes run from 1 to 2^22, covering blocks too quiet to register as well as loud
        // ones.
        const Sample amplitude = Sample(1) << (seed % 23);
        const auto block = randomSamples(seed, 2 * (100 + seed * 37), amplitude);
        long double sum = 0;
        // Five bits are dropped before squaring. The shift is arithmetic, so a small negative
        // sample becomes -1 and adds 1 to the sum, while a small positive one adds nothing.
        for (Sample s : block) sum += (long double)(s >> 5) * (s >> 5);
        // Whole-number division comes before the logarithm. A mean below 1 becomes 0 and reads
        // -127, whereas a mean of 1 gives 10 * log10(1 / 8388626) = -69.2, so -69; no level lies
        // between the two.
        const uint64_t mean = uint64_t(sum) / block.size();
        const int expected =
            mean == 0
                ? -127
                : int(std::clamp<long>(std::lround(10 * std::log10(mean / 8388626.0)), -127, 127));
        EXPECT_EQ(measureLevel(block), expected) << seed;
        // Picking out the odd samples by hand gives the right channel alone, so the strided
        // measurement must agree with the plain one.
        std::vector<Sample> right;
        for (size_t i = 1; i < block.size(); i += 2) right.push_back(block[i]);
        EXPECT_EQ(measureChannelLevel(block, 2, 1), measureLevel(right)) << seed;
    }
}

TEST(Peak, LargestMagnitudeEitherSide) {
    EXPECT_EQ(measurePeak(std::vector<Sample>{3, -7, 5}), 7);
    EXPECT_EQ(measurePeak(std::vector<Sample>{3, 9, -5}), 9);
    EXPECT_EQ(measurePeak(std::vector<Sample>{-4, -2}), 4);
    EXPECT_EQ(measurePeak({}), 0);
    // INT32_MIN has no positive counterpart in 32 bits, so its magnitude saturates to INT32_MAX.
    EXPECT_EQ(measurePeak(std::vector<Sample>{INT32_MIN}), INT32_MAX);
}

TEST(ChannelConverter, MonoToStereoAndStereoToMono) {
    SourceRef mono = bufferSource(22050, 1, {1, 2, 3});
    SourceRef stereo = convertChannels(mono, 2);
    ASSERT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->sampleRate(), 22050);
    EXPECT_EQ(readFrames(*stereo, 3), (std::vector<Sample>{1, 1, 2, 2, 3, 3}));

    // Opposite values in each frame tell the methods apart: taking the left channel gives 1 and 2,
    // averaging would give 0 and 0.
    SourceRef back = convertChannels(bufferSource(22050, 2, {1, -1, 2, -2}), 1);
    ASSERT_EQ(back->channels(), 1);
    EXPECT_EQ(readFrames(*back, 2), (std::vector<Sample>{1, 2}));
}

TEST(ChannelConverter, LeavesOtherPairsAndFailedSourcesAlone) {
    SourceRef s2 = bufferSource(44100, 2, {1, 2});
    // Comparing pointers checks that the very same source comes back, with no filter wrapped round
    // it.
    EXPECT_EQ(convertChannels(s2, 2).get(), s2.get());
    SourceRef s3 = bufferSource(44100, 3, {1, 2, 3});
    EXPECT_EQ(convertChannels(s3, 2).get(), s3.get());
    EXPECT_EQ(convertChannels(s3, 1).get(), s3.get());
    // Mono to stereo is normally converted, so here it is the failure alone that makes the source
    // come back unwrapped, with its own status still visible.
    auto failed =
        std::make_shared<test::FunctionSource>(44100, 1, 10, [](int64_t, int) { return 1; });
    failed->fail(SourceStatus::notOpened);
    SourceRef f(failed);
    EXPECT_EQ(convertChannels(f, 2).get(), f.get());
}

TEST(FilterBase, FailedInputGivesInputFailedAndZeros) {
    auto failed =
        std::make_shared<test::FunctionSource>(44100, 2, 100, [](int64_t, int) { return 7; });
    failed->fail(SourceStatus::badFormat);
    GainFilter g(SourceRef(failed), 0, 0);
    EXPECT_EQ(g.status(), SourceStatus::inputFailed);
    // Prefilled with ones, so the zeros below must have been written by the read.
    std::vector<Sample> out(20, 1);
    g.read(out);
    EXPECT_EQ(out, std::vector<Sample>(20, 0));
}

TEST(GainFilter, AppliesLeftAndRightGainsAndPassesPositionThrough) {
    SourceRef src = functionSource(44100, 2, 1000, [](int64_t, int) { return Sample(1 << 18); });
    GainFilter g(src, -6, -127);
    // The peak is the source's own, not scaled by the gains.
    EXPECT_EQ(g.peak(), src->peak());
    std::vector<Sample> out(200);
    g.read(out);
    for (size_t i = 0; i < out.size(); i += 2) {
        EXPECT_EQ(out[i], mulQ24(1 << 18, dbGain(-6)));
        EXPECT_EQ(out[i + 1], 0);
    }
    // Positions count frames, not samples: 200 stereo samples are 100 frames.
    EXPECT_EQ(g.position(), 100);
    g.seek(900);
    // The filter shares its source with the test, so seeking the one moves the other.
    EXPECT_EQ(src->position(), 900);
    EXPECT_EQ(g.length(), 1000);
}

TEST(GainFilter, DeletesItsTemporaryFileWhenLetGo) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kav-dsp-gain-" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".aud");
    std::ofstream(path) << "x";
    ASSERT_TRUE(std::filesystem::exists(path));
    {
        // The filter takes charge of the file at this path. Deletion is tied to the last
        // reference, so resetting one of two holders must leave it in place.
        SourceRef g = SourceRef::make<GainFilter>(bufferSource(22050, 2, {1, 2}), 0, 0, path);
        SourceRef copy = g;
        g.reset();
        EXPECT_TRUE(std::filesystem::exists(path)); // still held
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FadeState, DuckTakesTwelveTicksAndRecoveryTwentyFour) {
    FadeState f;
    // With no fade under way a step reports false, which is also what ends the counting loops
    // below.
    EXPECT_FALSE(f.step());
    f.startFade(kDuckDb);
    int ticks = 0;
    while (f.step()) ++ticks;
    // The duck falls 2 dB a tick, 24 dB in 12 ticks; the way back rises 1 dB a tick and takes 24.
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(f.offset(), -24);
    f.startFade(0);
    ticks = 0;
    while (f.step()) ++ticks;
    EXPECT_EQ(ticks, 24);
    EXPECT_EQ(f.offset(), 0);
}

TEST(FadeState, DropPassingTheTargetLandsOnItInTheSameTick) {
    FadeState f;
    f.startFade(-23);
    std::vector<int> seen;
    while (f.step()) seen.push_back(f.offset());
    ASSERT_EQ(seen.size(), 12u);
    // Eleven ticks of 2 dB reach -22. The twelfth would give -24, so it is held at the target of
    // -23.
    EXPECT_EQ(seen[10], -22);
    EXPECT_EQ(seen[11], -23);
    // Targets below the silence level are limited to -127.
    f.startFade(-500);
    EXPECT_EQ(f.target(), -127);
}

TEST(ZoneGains, LevelVolumesAndZoneMask) {
    // Each side's gain is its volume minus the item's level, limited to -127..127: level 5 with
    // volume -3 gives -8, and level -20 with volume 120 gives 140, cut to 127. For announcements,
    // bit 2 * device of the mask enables the left side and the next bit the right; a cleared bit
    // gives -127.
    struct Case {
        Db level, left, right;
        bool announcement;
        int zones, device;
        ZoneGains expected;
    } cases[] = {
        {0, -3, -3, false, 0xFFFF, 0, {-3, -3}},
        {5, -3, 0, false, 0xFFFF, 0, {-8, -5}},
        {-4, 0, -10, true, 0xFFFF, 2, {4, -6}},
        {2, 0, -6, true, 0xFFFB, 1, {-127, -8}}, // zone 3 cleared: left of device 1
        {2, 0, -6, false, 0xFFFB, 1, {-2, -8}},  // music ignores the mask
        {0, 0, 0, true, 0x0001, 0, {0, -127}},
        {0, 0, 0, true, 0x8000, 7, {-127, 0}},
        {10, -127, -120, false, 0xFFFF, 0, {-127, -127}},
        {-20, 120, 100, false, 0xFFFF, 0, {127, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoneGains(c.level, c.left, c.right, c.announcement, c.zones, c.device),
                  c.expected)
            << c.level << " " << c.left << " " << c.right << " " << c.zones << " " << c.device;
}

} // namespace
} // namespace kav
