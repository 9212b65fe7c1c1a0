// The ingest job's level scan: loudness from the block histogram and cue points from the
// quiet blocks at the start and end, on WAV files the test makes. The blocks are a tenth
// of a second of constant value, so each block's level byte is known:
// 16384 -> +9 dB, 5800 -> 0 dB, 1030 -> -15 dB, 580 -> -20 dB, 16 -> -51 dB, 0 -> -127.
#include "audio/ingest/LevelScan.h"
#include "audio/OpenAudio.h"
#include "audio/dsp/Level.h"
#include "tests/audio/IngestTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::Segment;

constexpr int kLoud = 16384, kZeroDb = 5800, kMinus15 = 1030, kMinus20 = 580, kQuiet = 16;

TEST(LevelScan, TheFixtureBlocksHaveTheLevelsTheCasesCountOn) {
    const std::pair<int, Db> levels[] = {{kLoud, 9},      {kZeroDb, 0},  {kMinus15, -15},
                                         {kMinus20, -20}, {kQuiet, -51}, {0, -127}};
    for (auto [value, db] : levels) {
        std::vector<Sample> block(4410, Sample(value) << 4);
        EXPECT_EQ(measureLevel(block), db) << value;
    }
}

struct ScanCase {
    const char* name;
    std::vector<Segment> segments;
    bool autoLevel;
    Db loudness, level;
    int32_t cueInMs, cueOutMs;
    int64_t blocks;
};
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

// Each expectation follows from the rules by hand; the comment gives the steps.
const ScanCase kScanCases[] = {
    // 20 blocks at -51, 80 at +9: the loudest sixteenth reaches past +9, L = 10; the first
    // block above L - 18 is block 20, two blocks of run-in before it.
    {"quiet start", {{2.0, kQuiet}, {8.0, kLoud}}, true, 10, 8, 1800, 0, 100},
    // 50 loud blocks, 30 silent: the last loud block is 31 blocks from the end (itself
    // included): cue-out 31 - 7 blocks before the end.
    {"quiet end", {{5.0, kLoud}, {3.0, 0}}, true, 10, 8, 0, 2400, 80},
    // The same end after 120 loud blocks: only the last 100 blocks are kept.
    {"quiet end of a long file", {{12.0, kLoud}, {3.0, 0}}, true, 10, 8, 0, 2400, 150},
    // A block of +9 among 99 at -20 is the loudest sixteenth and does not count: L = -19.
    {"a loud peak", {{5.0, kMinus20}, {0.1, kLoud}, {4.9, kMinus20}}, true, -19, -21, 0, 0, 100},
    // Silence only: L = -126, level clamped to -127; no block is above any threshold, so
    // cue-in is every kept block and cue-out stays at 100 blocks.
    {"silence only", {{2.5, 0}}, true, -126, -127, 2500, 10000, 25},
    // The first 40 blocks all quiet: cue-in is the 40 kept blocks.
    {"first 40 blocks quiet", {{4.5, 0}, {2.0, kLoud}}, true, 10, 8, 4000, 0, 65},
    // A tail at 0 dB (above L - 16, not above L - 8) after the loud part: each of its
    // blocks may only shorten the cue-out, down to the last one, 11 blocks from the end.
    {"medium tail", {{5.0, kLoud}, {2.0, kZeroDb}, {1.0, 0}}, true, 10, 8, 0, 1100, 80},
    // One frame is one block; with a single block nothing is cut off: L = -127.
    {"one frame", {{1.0 / 44100, kLoud}}, true, -127, -127, 0, 0, 1},
    // -15 dB blocks are below L - 18 with auto level (L = 10) ...
    {"auto level on", {{2.0, kMinus15}, {8.0, kLoud}}, true, 10, 8, 1800, 0, 100},
    // ... and above it without (L = 0, thresholds -18, -8, -16; level written as 0 dB).
    {"auto level off", {{2.0, kMinus15}, {8.0, kLoud}}, false, 0, 0, 0, 0, 100},
};

class LevelScanOfFiles : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LevelScanOfFiles, FindsLoudnessAndCuePoints) {
    const ScanCase& c = GetParam();
    test::TempDir dir("scan");
    const std::string path = dir.file("in.wav");
    test::writeSegmentsWav(path, c.segments);
    SourceRef source = openWav(path);
    ASSERT_TRUE(source->ok());
    LevelScan scan;
    ASSERT_TRUE(scanSource(*source, scan, {}));
    const LevelScanResult r = scan.result(c.autoLevel);
    EXPECT_EQ(r.blocks, c.blocks);
    EXPECT_EQ(r.loudness, c.loudness);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.cueInMs, c.cueInMs);
    EXPECT_EQ(r.cueOutMs, c.cueOutMs);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LevelScanOfFiles, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(LevelScan, BlocksAreATenthOfASecondWithinLimits) {
    EXPECT_EQ(scanBlockFrames(44100), 4410);
    EXPECT_EQ(scanBlockFrames(8000), 800);
    EXPECT_EQ(scanBlockFrames(100), 20);
    EXPECT_EQ(scanBlockFrames(96000), 8192);
}

TEST(LevelScan, AStopEndsTheScan) {
    test::TempDir dir("scan-stop");
    const std::string path = dir.file("in.wav");
    test::writeSegmentsWav(path, {{3.0, kLoud}});
    SourceRef source = openWav(path);
    LevelScan scan;
    int asked = 0;
    EXPECT_FALSE(scanSource(*source, scan, [&] { return ++asked > 5; }));
    EXPECT_EQ(scan.blocks(), 5);
}

TEST(LevelScan, AnEmptyHistogramIsSilence) {
    EXPECT_EQ(LevelScan::histogramLoudness({}), -127);
    LevelScan scan;
    const LevelScanResult r = scan.result(true);
    EXPECT_EQ(r.cueInMs, 0);
    EXPECT_EQ(r.cueOutMs, 10000);
}

} // namespace
} // namespace kav
