/*
 * Decodes small IMA ADPCM WAV files built on the spot and checks how the source reports its
 * length, seeks and carries on after damage. The helpers make seeded pseudo-random blocks, wrap
 * them in a matching format header, write them to a temporary folder and read them back through
 * openWav. No expected samples are stored: one decode is the reference for another, which works
 * because a seed gives the same bytes again. Length starts as an estimate and turns exact once the
 * end is reached, so the order of length checks and reads matters.
 */
#include "AudioFixtures.h"

#include "audio/AcmFileSource.h"
#include "audio/OpenAudio.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

constexpr int kAlign = 512;
// The 4-byte block header carries one sample and the other 508 bytes two each: 1 + 1016 = 1017.
constexpr int kFramesPerBlock = 1017; // mono IMA ADPCM in 512-byte blocks

// Any bytes with step indexes in range are a valid IMA ADPCM stream.
Bytes imaBlocks(int blocks, uint32_t seed) {
    Bytes b(size_t(blocks) * kAlign);
    for (uint8_t& x : b) {
        // The product wraps at 32 bits. The top byte is taken because the low bits of such a
        // generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        x = uint8_t(seed >> 24);
    }
    for (int k = 0; k < blocks; ++k) b[size_t(k) * kAlign + 2] %= 89;
    return b;
}

Fmt imaFmt(int64_t avgBytes = 11100) {
    Fmt f;
    f.tag = 0x11;
    f.rate = 22050;
    f.bits = 4;
    f.blockAlign = kAlign;
    f.avgBytes = avgBytes;
    // Frames per block, low byte first: 1017 is 0x03F9, stored as F9 03.
    f.extra = {uint8_t(kFramesPerBlock & 0xFF), uint8_t(kFramesPerBlock >> 8)};
    return f;
}

std::vector<Sample> decodeTo(const std::string& path) {
    SourceRef s = openWav(path);
    return readToEnd(*s);
}

AcmFileSource& acm(SourceRef& s) {
    // The cast is unchecked, so pass only a source that openWav made from an ADPCM file; the
    // reference lasts as long as the source.
    return *static_cast<AcmFileSource*>(s.get());
}

TEST(AcmFileSource, EstimatesTheLengthUntilTheEndIsDecoded) {
    TempDir dir("acm");
    Bytes data = imaBlocks(41, 7);
    data.resize(40 * kAlign + 100); // the last block is cut inside
    writeFile(dir.file("a.wav"), wav(imaFmt(), data));
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    // 40 whole blocks and the 193 frames of 100 bytes (one header sample, 24 words of 8).
    const int64_t exact = 40 * kFramesPerBlock + 193;
    EXPECT_FALSE(acm(s).lengthKnown());
    EXPECT_NEAR(double(s->length()), double(exact), exact * 0.02);
    std::vector<Sample> all = readToEnd(*s);
    EXPECT_TRUE(acm(s).lengthKnown());
    EXPECT_EQ(s->length(), exact);
    EXPECT_EQ(int64_t(all.size()), exact);
    // Past the end: zeros, and the position keeps growing.
    int64_t at = s->position();
    EXPECT_EQ(readFrames(*s, 500), std::vector<Sample>(500, 0));
    EXPECT_EQ(s->position(), at + 500);
    EXPECT_EQ(s->length(), exact);

    // The partial block decodes to the start of the same block whole.
    writeFile(dir.file("whole.wav"), wav(imaFmt(), imaBlocks(41, 7)));
    std::vector<Sample> whole = decodeTo(dir.file("whole.wav"));
    // Must stop the test on a mismatch: std::equal below takes no end for `whole`.
    ASSERT_EQ(whole.size(), size_t(41 * kFramesPerBlock));
    EXPECT_TRUE(std::equal(all.begin(), all.end(), whole.begin()));
}

TEST(AcmFileSource, SeeksToTheFrame) {
    TempDir dir("acm");
    writeFile(dir.file("a.wav"), wav(imaFmt(), imaBlocks(30, 11)));
    SourceRef ref = openWav(dir.file("a.wav"));
    std::vector<Sample> all = readToEnd(*ref);
    const int64_t total = int64_t(all.size());
    ASSERT_EQ(total, 30 * kFramesPerBlock);
    auto expected = [&](int64_t from, int64_t n) {
        std::vector<Sample> v;
        for (int64_t f = from; f < from + n; ++f)
            v.push_back(f >= 0 && f < total ? all[size_t(f)] : 0);
        return v;
    };
    // Both sides of a block edge, the inside of a block (12345 is frame 141 of block 12), and
    // positions before and after the data. From -300, 300 zeros come before frame 0.
    for (int64_t f : {int64_t(0), int64_t(1), int64_t(kFramesPerBlock - 1),
                      int64_t(kFramesPerBlock), int64_t(kFramesPerBlock + 1), int64_t(12345),
                      total - 1, int64_t(-300), total, total + 1000}) {
        SCOPED_TRACE(f);
        SourceRef s = openWav(dir.file("a.wav"));
        // 3000 frames end inside the third block, so the seek starts from a decoder in mid-stream.
        readFrames(*s, 3000); // somewhere else first
        s->seek(f);
        EXPECT_EQ(s->position(), f);
        EXPECT_EQ(readFrames(*s, 2000, 700), expected(f, 2000));
        if (f >= total) {
            // After a seek past the end the length is exact at once.
            EXPECT_TRUE(acm(s).lengthKnown());
            EXPECT_EQ(s->length(), total);
        }
    }
}

TEST(AcmFileSource, PicksTheStreamUpAgainAfterABadBlock) {
    TempDir dir("acm");
    Bytes good = imaBlocks(40, 3);
    writeFile(dir.file("good.wav"), wav(imaFmt(), good));
    Bytes bad = good;
    bad[5 * kAlign + 2] = 200; // step index out of range
    writeFile(dir.file("bad.wav"), wav(imaFmt(), bad));
    std::vector<Sample> want = decodeTo(dir.file("good.wav"));
    std::vector<Sample> got = decodeTo(dir.file("bad.wav"));
    // Also keeps the unsigned subtraction below from wrapping.
    ASSERT_LT(got.size(), want.size());
    size_t dropped = want.size() - got.size();
    EXPECT_EQ(dropped % kFramesPerBlock, 0u);
    EXPECT_LE(dropped, size_t(10 * kFramesPerBlock));
    const size_t before = 5 * kFramesPerBlock;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + before, want.begin()));
    // Skipping `dropped` samples in `want` realigns the two, so both ranges have equal length.
    EXPECT_TRUE(std::equal(got.begin() + before, got.end(), want.begin() + before + dropped));
}

TEST(AcmFileSource, AHeaderWithoutByteRateStillEstimates) {
    TempDir dir("acm");
    writeFile(dir.file("a.wav"), wav(imaFmt(0), imaBlocks(10, 5)));
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_NEAR(double(s->length()), 10.0 * kFramesPerBlock, 10.0);
    EXPECT_EQ(readToEnd(*s).size(), size_t(10 * kFramesPerBlock));
}

} // namespace
} // namespace kav
