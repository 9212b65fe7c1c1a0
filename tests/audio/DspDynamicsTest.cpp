// The device filters: ActiveEq, Compressor and PeakLimiter.
#include "TestSources.h"
#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/DbGain.h"
#include "audio/dsp/PeakLimiter.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::channelOf;
using test::dB;
using test::fitTone;
using test::functionSource;
using test::readFrames;
using test::rms;
using test::sineSource;

// Amplitude of a sine whose level byte is `level`.
double sineAmplitudeForLevel(double level) {
    return kFullScale * std::pow(10.0, (level - 12) / 20);
}

std::vector<double> tail(const std::vector<double>& x, size_t from) {
    return std::vector<double>(x.begin() + long(from), x.end());
}

// --- ActiveEq ---

TEST(ActiveEq, RemovesWhatLiesBelowFortyHertz) {
    // A constant offset disappears, a 5 Hz tone is strongly cut, 1 kHz passes.
    ActiveEq dc(functionSource(44100, 1, 88200, [](int64_t, int) { return Sample(200000); }), 0, 0);
    const auto dcOut = channelOf(readFrames(dc, 88200), 1, 0);
    EXPECT_LT(rms(tail(dcOut, 44100)), 200000 * 0.001);

    ActiveEq low(sineSource(44100, 2, 5, 200000, 4 * 44100), 0, 0);
    const auto lowOut = channelOf(readFrames(low, 4 * 44100), 2, 1);
    EXPECT_LT(dB(fitTone(tail(lowOut, 88200), 5, 44100).amplitude / 200000), -20);

    ActiveEq mid(sineSource(44100, 2, 1000, 200000, 44100), 0, 0);
    const auto midOut = channelOf(readFrames(mid, 44100), 2, 0);
    EXPECT_NEAR(dB(fitTone(tail(midOut, 22050), 1000, 44100).amplitude / 200000), 0, 1.0);
}

TEST(ActiveEq, BandCurvesFromTheirSettings) {
    SourceRef src = sineSource(44100, 2, 1000, 1000, 1000);
    ActiveEq flat(src, 0, 0);
    // Bass: +4 dB when the band is 18 dB or more below the mid band, unity at 10 dB below,
    // -9 dB from 8 dB above.
    EXPECT_EQ(flat.lowGainFor(-40), dbGain(4));
    EXPECT_EQ(flat.lowGainFor(-18), dbGain(4));
    EXPECT_NEAR(dB(double(flat.lowGainFor(-10)) / kUnityGain), 0, 0.05);
    EXPECT_NEAR(dB(double(flat.lowGainFor(8)) / kUnityGain), -9, 0.05);
    EXPECT_EQ(flat.lowGainFor(8), flat.lowGainFor(60));
    // Treble: the same shape from +2 dB.
    EXPECT_EQ(flat.highGainFor(-14), dbGain(2));
    EXPECT_NEAR(dB(double(flat.highGainFor(-10)) / kUnityGain), 0, 0.05);
    EXPECT_NEAR(dB(double(flat.highGainFor(10)) / kUnityGain), -9, 0.05);
    // A setting moves the top and the unity point by as much.
    ActiveEq boosted(src, 6, -3);
    EXPECT_EQ(boosted.lowGainFor(-24), dbGain(10));
    EXPECT_NEAR(dB(double(boosted.lowGainFor(-4)) / kUnityGain), 0, 0.05);
    EXPECT_EQ(boosted.highGainFor(-40), dbGain(-1));
    EXPECT_EQ(boosted.highGainFor(-11), dbGain(-1));
    EXPECT_NEAR(dB(double(boosted.highGainFor(5)) / kUnityGain), -9, 0.05);
}

TEST(ActiveEq, CutsALoudBassThatStandsAlone) {
    ActiveEq eq(sineSource(44100, 1, 100, 200000, 2 * 44100), 0, 0);
    const auto out = channelOf(readFrames(eq, 2 * 44100), 1, 0);
    EXPECT_LT(dB(fitTone(tail(out, 44100), 100, 44100).amplitude / 200000), -5.0);
}

TEST(ActiveEq, SeekRestartsTheFilter) {
    auto bass = [] { return sineSource(44100, 1, 200, 300000, 44100); };
    ActiveEq eq(bass(), 0, 0);
    readFrames(eq, 8000);
    eq.seek(0);
    EXPECT_EQ(eq.position(), 0);
    ActiveEq fresh(bass(), 0, 0);
    EXPECT_EQ(readFrames(eq, 5000), readFrames(fresh, 5000));
}

TEST(ActiveEq, PositionIsTheNextFrameOutAndPeakDoubles) {
    SourceRef src = sineSource(44100, 2, 440, 1000, 44100);
    ActiveEq eq(src, 0, 0);
    EXPECT_EQ(eq.peak(), 2 * kPcmPeak);
    EXPECT_EQ(eq.position(), 0);
    readFrames(eq, 1234, 617);
    EXPECT_EQ(eq.position(), 1234);
    EXPECT_EQ(eq.length(), 44100);
    EXPECT_EQ(ActiveEq(functionSource(
                           44100, 1, 10, [](int64_t, int) { return 0; }, 0x200000),
                       0, 0)
                  .peak(),
              0x200000);
}

// --- Compressor ---

TEST(Compressor, RatioTableAndWhatIsBuilt) {
    EXPECT_EQ(compressorRatioLabel(0), "1:1");
    EXPECT_EQ(compressorRatioLabel(2), "2:1");
    EXPECT_EQ(compressorRatioLabel(6), "Limit");
    EXPECT_EQ(compressorRatioLabel(7), "");
    EXPECT_NEAR(compressorSlope(1), 0.9623506, 1e-7);
    EXPECT_NEAR(compressorSlope(4), 0.9172759, 1e-7);
    EXPECT_NEAR(compressorSlope(6), 0.8912509, 1e-7);
    SourceRef src = sineSource(44100, 2, 440, 1000, 100);
    EXPECT_EQ(makeCompressor(src, -6, 0).get(), src.get());
    EXPECT_EQ(makeCompressor(src, -6, 7).get(), src.get());
    EXPECT_NE(makeCompressor(src, -6, 6).get(), src.get());
    // "Limit": 1 dB less per dB above the threshold.
    Compressor limit(src, -6, 6);
    EXPECT_NEAR(dB(double(limit.gainFor(4)) / limit.gainFor(-6)), -10, 0.01);
}

struct SteadyCase {
    Db threshold;
    int ratio;
    double level;    // of the input sine
    double expectDb; // change of its amplitude once settled
};

class CompressorSteady : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(CompressorSteady, GainOnASteadyPassage) {
    const SteadyCase c = GetParam();
    const double a = sineAmplitudeForLevel(c.level);
    Compressor comp(sineSource(44100, 2, 1000, a, 3 * 44100), c.threshold, c.ratio);
    EXPECT_EQ(comp.peak(), 0x3FFFFF);
    const auto out = channelOf(readFrames(comp, 3 * 44100), 2, 0);
    EXPECT_NEAR(dB(fitTone(tail(out, 2 * 44100), 1000, 44100).amplitude / a), c.expectDb, 0.1)
        << "threshold " << c.threshold << " level " << c.level;
}

INSTANTIATE_TEST_SUITE_P(Passages, CompressorSteady,
                         ::testing::Values(SteadyCase{-6, 2, -30, 3.0}, // make-up gain
                                           SteadyCase{-6, 2, 12, -6.0}, // loud, halved above 0
                                           SteadyCase{-6, 2, 0, 0.0},   // unity at level 0
                                           SteadyCase{0, 2, -20, 0.0},  // threshold 0: unity below
                                           SteadyCase{0, 2, 6, -3.0},   // and 2:1 above
                                           SteadyCase{-12, 3, -30, 8.0})); // 3:1 below -12: +8

TEST(Compressor, UnityBelowAZeroThresholdIsBitExact) {
    SourceRef src = sineSource(44100, 1, 1000, sineAmplitudeForLevel(-20), 44100);
    Compressor comp(src, 0, 2);
    const auto out = readFrames(comp, 20000, 3000);
    auto ref = sineSource(44100, 1, 1000, sineAmplitudeForLevel(-20), 44100);
    EXPECT_EQ(out, readFrames(*ref, 20000));
}

TEST(Compressor, FastAttackSlowRelease) {
    // 2 s quiet, 2 s loud, 2 s quiet: the gain settles on the loud value within two blocks of
    // the step (it starts moving a block early), and takes several blocks to come back.
    const double quiet = sineAmplitudeForLevel(-20), loud = sineAmplitudeForLevel(12);
    auto fn = [=](int64_t n, int) {
        const double a = (n >= 88200 && n < 176400) ? loud : quiet;
        return Sample(std::lround(a * std::sin(2 * std::numbers::pi * 1000 * double(n) / 44100)));
    };
    Compressor comp(functionSource(44100, 1, 6 * 44100, fn), -6, 2);
    const int64_t n = comp.blockFrames();
    ASSERT_EQ(n, 1984);
    const auto out = channelOf(readFrames(comp, 6 * 44100), 1, 0);
    // Frames after `from` until the gain stays within 0.5 dB of `target` (10 ms windows).
    auto settle = [&](int64_t from, int64_t to, double a, double target) {
        int64_t last = from;
        for (int64_t at = from; at + 441 <= to; at += 441) {
            const std::vector<double> w(out.begin() + at, out.begin() + at + 441);
            if (std::fabs(dB(fitTone(w, 1000, 44100).amplitude / a) - target) > 0.5)
                last = at + 441;
        }
        return last - from;
    };
    // (The last loud block already rises toward the quiet gain: look-ahead.)
    EXPECT_LE(settle(88200, 176400 - 2 * n, loud, -6.0), 2 * n);
    EXPECT_GE(settle(176400, 6 * 44100, quiet, 3.0), 3 * n);
    EXPECT_LE(settle(176400, 6 * 44100, quiet, 3.0), 10 * n);
}

TEST(Compressor, PositionLagsTheInputByTheBufferedBlocks) {
    SourceRef src = sineSource(44100, 2, 440, 1000, 44100);
    Compressor comp(src, -6, 2);
    EXPECT_EQ(comp.position(), 0);
    readFrames(comp, 100, 100);
    EXPECT_EQ(src->position(), 2 * comp.blockFrames());
    EXPECT_EQ(comp.position(), 100);
    comp.seek(5000);
    EXPECT_EQ(comp.position(), 5000);
    readFrames(comp, 3000, 1000);
    EXPECT_EQ(comp.position(), 8000);
}

// --- PeakLimiter ---

void expectWithinCeiling(const std::vector<Sample>& out, int32_t ceiling) {
    const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
    EXPECT_LE(*hi, ceiling);
    // Rounding toward minus infinity can take the negative side at most 3 past; the
    // 16-bit conversion still does not wrap.
    EXPECT_GE(*lo, -ceiling - 3);
    EXPECT_GE((*lo + 8) >> 4, -32768);
}

TEST(PeakLimiter, NeverPassesTheCeilingOnRandomInput) {
    for (uint32_t seed = 0; seed < 12; ++seed) {
        const Sample amplitude = seed < 6 ? 0x3FFFFF : INT32_MAX;
        // Random loudness per stretch: quiet, loud and extreme blocks mixed.
        auto data =
            std::make_shared<std::vector<Sample>>(test::randomSamples(seed, 2 * 44100, amplitude));
        std::mt19937 rng(seed);
        for (size_t at = 0; at < data->size(); at += 600) {
            const int shift = int(rng() % 12);
            for (size_t i = at; i < std::min(at + 600, data->size()); ++i) (*data)[i] >>= shift;
        }
        PeakLimiter lim(test::bufferSource(44100, 2, *data, 0x3FFFFF), kLimiterCeiling);
        expectWithinCeiling(readFrames(lim, 44100, 1000 + seed * 77), kLimiterCeiling);
    }
}

TEST(PeakLimiter, NeverPassesTheCeilingOnSteps) {
    // Silence, then a full-scale-times-eight step starting at every offset within a block.
    const int n = 44100 / 35;
    for (int offset = 0; offset < n; offset += 37) {
        for (Sample level : {Sample(0x3FFFFF), Sample(-0x3FFFFF), Sample(0x80000)}) {
            PeakLimiter lim(
                functionSource(44100, 1, 10 * n,
                               [=](int64_t f, int) { return f >= 3 * n + offset ? level : 0; }),
                kLimiterCeiling);
            expectWithinCeiling(readFrames(lim, 10 * n, 441), kLimiterCeiling);
        }
    }
    // A single-sample spike in the very first block.
    PeakLimiter first(
        functionSource(44100, 1, 100, [](int64_t f, int) { return f == 0 ? Sample(0x3FFFFF) : 0; }),
        kLimiterCeiling);
    expectWithinCeiling(readFrames(first, 100), kLimiterCeiling);
}

TEST(PeakLimiter, PassesMaterialBelowTheCeilingUnchanged) {
    auto make = [] { return sineSource(44100, 2, 997, kPcmPeak, 44100); };
    PeakLimiter lim(make(), kLimiterCeiling);
    EXPECT_EQ(lim.peak(), kLimiterCeiling);
    auto ref = make();
    EXPECT_EQ(readFrames(lim, 20000, 3001), readFrames(*ref, 20000));
}

TEST(PeakLimiter, GainRecoversAfterALoudPassage) {
    auto fn = [](int64_t f, int) {
        const double a = f < 44100 ? 0x200000 : 100000;
        return Sample(std::lround(a * std::sin(2 * std::numbers::pi * 1000 * double(f) / 44100)));
    };
    PeakLimiter lim(functionSource(44100, 1, 88200, fn, 0x200000), kLimiterCeiling);
    EXPECT_EQ(lim.peak(), kLimiterCeiling);
    const auto out = channelOf(readFrames(lim, 88200), 1, 0);
    EXPECT_NEAR(
        fitTone(std::vector<double>(out.begin() + 22050, out.begin() + 44100 - 2000), 1000, 44100)
            .amplitude,
        kLimiterCeiling, kLimiterCeiling * 0.02);
    // Back to unity within a few blocks.
    for (size_t i = 44100 + 6 * 1260; i < out.size(); ++i)
        ASSERT_EQ(out[i], fn(int64_t(i), 0)) << i;
}

TEST(PeakLimiter, BlockGainAndPosition) {
    EXPECT_EQ(PeakLimiter::blockGain(kLimiterCeiling, kLimiterCeiling), kUnityGain);
    const int32_t half = PeakLimiter::blockGain(2 * kLimiterCeiling, kLimiterCeiling);
    EXPECT_NEAR(double(half) / kUnityGain, 0.5, 0.001);
    EXPECT_LE(int64_t(half) * 2 * kLimiterCeiling >> 24, kLimiterCeiling);
    SourceRef src = sineSource(44100, 2, 440, 1000, 44100);
    PeakLimiter lim(src, kLimiterCeiling);
    readFrames(lim, 10, 10);
    EXPECT_EQ(src->position(), 3 * lim.blockFrames());
    EXPECT_EQ(lim.position(), 10);
    EXPECT_EQ(PeakLimiter(src, 0x7FFFFFF).peak(), 0x3FFFFF);
}

} // namespace
} // namespace kav
