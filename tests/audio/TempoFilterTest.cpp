// Winding: the tempo filter at normal speed, fast forwards, backwards and gliding.
#include "audio/resample/TempoFilter.h"
#include "TestSources.h"
#include "audio/dsp/DbGain.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::functionSource;
using test::readFrames;

// Every sample says where it came from: frame + 1 on the left, -(frame + 1) on the right
// (0 before the start and after the end).
SourceRef rampSource(int channels, int64_t length) {
    return functionSource(44100, channels, length,
                          [](int64_t f, int c) { return Sample(c == 0 ? f + 1 : -(f + 1)); });
}

TEST(TempoFilter, NormalSpeedReproducesTheInputExactly) {
    for (int channels : {1, 2}) {
        const auto data =
            test::randomSamples(uint32_t(channels), size_t(channels) * 200000, 0x3FFFFF);
        SourceRef input = test::bufferSource(44100, channels, data);
        input->seek(12345);
        TempoFilter t(input, 8000, 1.0, 1.0);
        EXPECT_EQ(t.position(), 12345);
        const auto out = readFrames(t, 150000, 997);
        ASSERT_EQ(out.size(), size_t(150000 * channels));
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], data[size_t(12345 * channels) + i]) << channels << " " << i;
        EXPECT_EQ(t.position(), 12345 + 150000);
        EXPECT_EQ(t.length(), 200000);
    }
}

TEST(TempoFilter, WindowHoldsThenFalls) {
    TempoFilter t(rampSource(2, 1000), 0, 1.0, 1.0);
    const auto& w = t.window();
    ASSERT_EQ(t.segmentSamples(), 2 * 490);
    ASSERT_EQ(w.size(), 980u);
    for (size_t k = 0; k < 490; ++k) ASSERT_EQ(w[k], kUnityGain);
    for (size_t k = 490; k + 1 < w.size(); ++k) ASSERT_GT(w[k], w[k + 1]);
    EXPECT_GT(w.back(), 0);
    EXPECT_NEAR(double(w[490 + 245]) / kUnityGain, 0.5, 0.001);
}

// Reads as a player does (100 ms pieces while length - position > 0); returns the frames.
std::vector<Sample> playToEnd(AudioSource& s, int64_t limit) {
    std::vector<Sample> all;
    std::vector<Sample> piece(4410 * size_t(s.channels()));
    while (s.length() - s.position() > 0 && int64_t(all.size()) < limit * s.channels()) {
        s.read(piece);
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

struct SpeedCase {
    double speed;
    int channels;
};

class TempoSteady : public ::testing::TestWithParam<SpeedCase> {};

// At a steady speed S (in samples, whole frames) segment s >= 1 begins with the old
// stream, which continues the previous new stream: input frame (s - 1) S + N from the
// segment nominal start; and the first half of each segment is consecutive input.
TEST_P(TempoSteady, SegmentsComeFromWhereTheSpeedPutsThem) {
    const auto [speed, channels] = GetParam();
    const int64_t start = speed < 0 ? 700000 : 1000;
    SourceRef input = rampSource(channels, 1200000);
    input->seek(start);
    TempoFilter t(input, 0, speed, speed);
    const int64_t n = t.segmentSamples() / channels; // frames
    const int64_t step = t.step() / channels;        // whole frames
    const int64_t first = speed < 0 ? start - n : start;
    const int segments = 150;
    const auto out = readFrames(t, segments * n, 4410);
    for (int s = 0; s < segments; ++s) {
        const int64_t expect = s == 0 ? first : first + (s - 1) * step + n;
        const size_t at = size_t(s * n * channels);
        ASSERT_EQ(out[at], Sample(expect + 1)) << "segment " << s;
        for (int64_t j = 1; j < n / 2; ++j) {
            ASSERT_EQ(out[at + size_t(j * channels)], Sample(expect + 1 + j))
                << "segment " << s << " " << j;
            if (channels == 2) {
                ASSERT_EQ(out[at + size_t(j * channels) + 1], -Sample(expect + 1 + j));
            }
        }
    }
    // The position follows the stream that was fading in (now at its segment's end).
    EXPECT_EQ(t.position(), first + (segments - 1) * step + n);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TempoSteady,
                         ::testing::Values(SpeedCase{1.5, 1}, SpeedCase{3.0, 2}, SpeedCase{7.0, 1},
                                           SpeedCase{7.0, 2}, SpeedCase{0.1, 1}, SpeedCase{-0.5, 2},
                                           SpeedCase{-2.0, 1}, SpeedCase{-3.0, 2},
                                           SpeedCase{-7.0, 1}, SpeedCase{-7.0, 2}));

TEST(TempoFilter, BackwardsAtDoubleSpeedRunsToTheStart) {
    const int64_t frames = 2 * 44100;
    SourceRef input = rampSource(2, frames);
    input->seek(frames);
    TempoFilter t(input, 0, -2.0, -2.0);
    EXPECT_EQ(t.length(), 2 * t.position());
    const auto out = playToEnd(t, 4 * frames);
    EXPECT_LE(t.position(), 0);
    // About half as long as the input, give or take the last piece and a segment.
    const int64_t played = int64_t(out.size()) / 2;
    EXPECT_NEAR(double(played), frames / 2.0, 4410 + 490);
}

TEST(TempoFilter, GlidesFromTheStartSpeedToTheEndSpeed) {
    SourceRef input = rampSource(1, 100 * 44100);
    TempoFilter t(input, 8000, 1.5, 7.0);
    EXPECT_EQ(t.step(), int64_t(490 * 1.5));
    int64_t last = t.position();
    std::vector<int64_t> advance;
    for (int i = 0; i < 100; ++i) {
        readFrames(t, 4410, 4410);
        advance.push_back(t.position() - last);
        last = t.position();
    }
    // 8 s of ramp at 100 ms per read: the pace rises to seven times, then stays.
    EXPECT_EQ(t.step(), 7 * 490);
    EXPECT_LT(advance[1], 4410 * 2.5);
    EXPECT_GT(advance[99], 4410 * 6.5);
    EXPECT_LT(advance[99], 4410 * 7.5);
    for (size_t i = 2; i < 78; ++i) EXPECT_GE(advance[i + 2], advance[i] - 490) << i;
}

TEST(TempoFilter, SeekRestartsAtTheNewPlace) {
    SourceRef input = rampSource(1, 500000);
    TempoFilter t(input, 0, 2.0, 2.0);
    readFrames(t, 30000);
    t.seek(200000);
    EXPECT_EQ(t.position(), 200000);
    std::vector<Sample> one(1);
    t.read(one);
    EXPECT_EQ(one[0], 200001);

    TempoFilter back(rampSource(1, 500000), 0, -2.0, -2.0);
    back.seek(300000);
    EXPECT_EQ(back.position(), 300000 - 490);
    back.read(one);
    EXPECT_EQ(one[0], 300000 - 490 + 1);
}

TEST(TempoFilter, SpeedsThatAreNotNumbersStandStillAndHugeOnesAreHeld) {
    TempoFilter t(rampSource(1, 10000), 0, std::nan(""), INFINITY);
    EXPECT_EQ(t.step(), 0);
    readFrames(t, 2000);
    EXPECT_EQ(t.step(), 0);
    TempoFilter fast(rampSource(1, 10000), 0, 1e9, -1e9);
    EXPECT_EQ(fast.step(), 1000 * 490);
    readFrames(fast, 2000);
    EXPECT_EQ(fast.step(), -1000 * 490);
}

TEST(TempoFilter, FailedInputIsLeftAlone) {
    auto failed =
        std::make_shared<test::FunctionSource>(44100, 1, 10, [](int64_t, int) { return 1; });
    failed->fail(SourceStatus::notOpened);
    SourceRef f(failed);
    EXPECT_EQ(makeTempo(f, 8000, 1.5, 7).get(), f.get());
    TempoFilter t(f, 0, 1, 1);
    EXPECT_EQ(t.status(), SourceStatus::inputFailed);
    std::vector<Sample> out(10, 5);
    t.read(out);
    EXPECT_EQ(out, std::vector<Sample>(10, 0));
}

} // namespace
} // namespace kav
