#include "audio/SampleConvert.h"
#include "audio/dsp/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <vector>

namespace kav {
namespace {

// The conversions written the long way, in 64 bits.
int16_t roundedAndCut(Sample v) {
    return int16_t((int64_t(v) + 8) >> 4);
}
int16_t roundedAndSaturated(Sample v) {
    return int16_t(std::clamp<int64_t>((int64_t(v) + 8) >> 4, -32768, 32767));
}

// Every rounding edge, both ends of the 16-bit range and of 32 bits, and a random sweep.
std::vector<Sample> edgeValues() {
    std::vector<Sample> v = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 7, 0};
    for (Sample base : {0, kPcmPeak, -kPcmPeak, 32767 * 16 + 7, -32768 * 16 - 9, kWidePeak})
        for (Sample d = -17; d <= 17; ++d) v.push_back(base + d);
    std::mt19937 rng(7);
    std::uniform_int_distribution<Sample> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<Sample> near(-2 * kPcmPeak, 2 * kPcmPeak);
    for (int i = 0; i < 5000; ++i) v.push_back(i % 2 ? any(rng) : near(rng));
    return v;
}

TEST(SampleConvert, SaturateKeepsTheRangeAndCutsEverythingOutside) {
    struct Case {
        int32_t in;
        int16_t out;
    };
    for (Case c : {Case{0, 0}, Case{32767, 32767}, Case{32768, 32767}, Case{-32768, -32768},
                   Case{-32769, -32768}, Case{INT32_MAX, 32767}, Case{INT32_MIN, -32768},
                   Case{65535, 32767}, Case{-65536, -32768}, Case{1234, 1234}})
        EXPECT_EQ(saturate16(c.in), c.out) << c.in;
}

TEST(SampleConvert, SixteenBitConversionsRoundLikeTheLongFormAtEveryEdge) {
    const std::vector<Sample> in = edgeValues();
    std::vector<int16_t> block(in.size());
    samplesToPcm16Saturated(in, block.data());
    std::vector<uint8_t> le(in.size() * 2);
    samplesToPcm16Le(in.data(), in.size(), le.data());
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(sampleToPcm16Saturated(in[i]), roundedAndSaturated(in[i])) << in[i];
        ASSERT_EQ(block[i], roundedAndSaturated(in[i])) << in[i];
        ASSERT_EQ(sampleToPcm16(in[i]), roundedAndCut(in[i])) << in[i];
        ASSERT_EQ(int16_t(le[2 * i] | le[2 * i + 1] << 8), roundedAndCut(in[i])) << in[i];
    }
}

TEST(SampleConvert, OnePassGivesTheConversionAndTheLevelsOfTwo) {
    // Against samplesToPcm16Saturated and measureChannelLevel: every channel count the
    // one pass takes and the one it hands on, lengths around its steps of 8, silence.
    const std::vector<Sample> edges = edgeValues();
    std::mt19937 rng(3);
    std::normal_distribution<double> music(0, 200000);
    std::vector<Sample> loudMaterial(4410 * 3 + 5);
    for (Sample& v : loudMaterial) v = Sample(music(rng));
    const std::vector<Sample>& loud = loudMaterial;
    const std::vector<Sample> quiet(100, 3), silent(64, 0);
    for (const std::vector<Sample>* in : {&edges, &loud, &quiet, &silent})
        for (int channels : {1, 2, 3})
            for (size_t frames : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5),
                                  size_t(17), in->size() / size_t(channels)}) {
                const std::span<const Sample> block(in->data(), frames * size_t(channels));
                std::vector<int16_t> want(block.size()), got(block.size());
                samplesToPcm16Saturated(block, want.data());
                std::array<int8_t, 8> wantLevels{}, gotLevels{};
                gotLevels.fill(99);
                wantLevels.fill(99);
                for (int c = 0; c < channels; ++c)
                    wantLevels[size_t(c)] = int8_t(measureChannelLevel(block, channels, c));
                samplesToPcm16WithLevels(block, channels, got.data(), gotLevels);
                EXPECT_EQ(got, want) << channels << " channels, " << frames << " frames";
                EXPECT_EQ(gotLevels, wantLevels) << channels << " channels, " << frames;
            }
}

} // namespace
} // namespace kav
