/*
 * Builds NAC files byte by byte and checks what openNac makes of them: status, format, length,
 * samples and seeking. Two tests compare against values worked by hand, so they hold independently
 * of any decoder. The long read and the seeks compare against referenceDecode, a plain second
 * decoder that works straight from the file bytes. A predictor per channel carries from group to
 * group, which is why a read from the start and a read after a seek to a later group need
 * different expected samples.
 */
#include "AudioFixtures.h"

#include "audio/OpenAudio.h"

#include <array>
#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

// Twelve bytes, little-endian. The rate has the low 24 bits of its word and the channel count the
// top 8, so a rate of 2^24 or more would spill into the count. A length of 0xFFFFFFFF makes the
// source take its length from the file size.
Bytes nacHeader(uint32_t rate, int channels, uint32_t length, uint16_t magic = 0xAAAA,
                uint16_t version = 0) {
    Bytes b;
    putLe16(b, magic);
    putLe16(b, version);
    putLe32(b, rate | uint32_t(channels) << 24);
    putLe32(b, length);
    return b;
}

// One channel's 17 bytes in a group. The top five bits of scale index the step for d[0] to d[7].
// The low three bits minus 3 are added to that index for d[8] to d[15], and the result is clamped
// to 0..31.
struct Unit {
    uint8_t scale;
    std::array<int8_t, 16> d;
};

// One 16-frame group: byte k of channel c at k * channels + c.
Bytes group(const std::vector<Unit>& units) {
    size_t ch = units.size();
    Bytes b(17 * ch);
    for (size_t c = 0; c < ch; ++c) {
        b[c] = units[c].scale;
        for (size_t k = 0; k < 16; ++k) b[(k + 1) * ch + c] = uint8_t(units[c].d[k]);
    }
    return b;
}

// The split at 8 matches the place where a unit changes its step.
std::array<int8_t, 16> fill(int8_t first, int8_t rest1, int8_t rest2) {
    std::array<int8_t, 16> d{};
    d[0] = first;
    for (int k = 1; k < 8; ++k) d[size_t(k)] = rest1;
    for (int k = 8; k < 16; ++k) d[size_t(k)] = rest2;
    return d;
}

TEST(NacFileSource, DecodesUnitsWorkedByHand) {
    TempDir dir("nac");
    Bytes file = nacHeader(22050, 1, 0xFFFFFFFF);
    append(file, group({{3 << 3 | 3, fill(1, 1, 1)}}));  // steps 8, 8
    append(file, group({{5 << 3 | 7, fill(-2, 0, 1)}})); // steps 16, 51
    append(file, group({{0, fill(-128, -128, -128)}}));  // steps 1, 1 (second clamped)
    append(file, group({{31 << 3 | 7, fill(0, 0, 0)}})); // steps 8192, 8192 (clamped)
    writeFile(dir.file("a.nac"), file);
    SourceRef s = openNac(dir.file("a.nac"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->sampleRate(), 22050);
    EXPECT_EQ(s->channels(), 1);
    EXPECT_EQ(s->length(), 64);
    EXPECT_EQ(s->peak(), 0x7FFF0);
    // The predictor loses a sixteenth of itself once per group, before the first delta. The shift
    // rounds down: -1583 >> 4 is -99, which gives -1484, where truncating division would give
    // -1485.
    std::vector<Sample> want;
    for (int k = 0; k < 16; ++k) want.push_back(8 * (k + 1));
    for (int k = 0; k < 8; ++k) want.push_back(88); // 128 - 8 - 2 * 16
    for (int k = 0; k < 8; ++k) want.push_back(88 + 51 * (k + 1));
    for (int k = 0; k < 16; ++k) want.push_back(337 - 128 * k); // 496 - 31 - 128 ...
    for (int k = 0; k < 16; ++k) want.push_back(-1484);         // -1583 - (-1583 >> 4)
    EXPECT_EQ(readFrames(*s, 64, 5), want);
}

TEST(NacFileSource, InterleavesChannelsAndTakesTheLengthFromTheHeaderOrTheSize) {
    TempDir dir("nac");
    Bytes body;
    for (int g = 0; g < 3; ++g)
        append(body, group({{3 << 3 | 3, fill(1, 1, 1)}, {0, fill(-1, -1, -1)}}));
    ASSERT_EQ(body.size(), 17u * 2 * 3);
    Bytes file = nacHeader(8000, 2, 0xFFFFFFFF);
    append(file, body);
    writeFile(dir.file("a.nac"), file);
    SourceRef s = openNac(dir.file("a.nac"));
    EXPECT_EQ(s->length(), 48);
    std::vector<Sample> frames = readFrames(*s, 48);
    EXPECT_EQ(frames[0], 8);
    EXPECT_EQ(frames[1], -1);
    EXPECT_EQ(frames[2 * 15], 128);
    EXPECT_EQ(frames[2 * 15 + 1], -16);
    EXPECT_EQ(frames[2 * 16], 128 - 8 + 8); // the left predictor decays, then steps on
    EXPECT_EQ(frames[2 * 16 + 1], -16 + 1 - 1);

    // 40 frames end halfway through the third group, so a header length need not be a multiple of
    // 16. The 8 frames read beyond it must be silent although the file still holds data for them.
    file = nacHeader(8000, 2, 40);
    append(file, body);
    writeFile(dir.file("b.nac"), file);
    s = openNac(dir.file("b.nac"));
    EXPECT_EQ(s->length(), 40);
    std::vector<Sample> cut = readFrames(*s, 48);
    EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 80, frames.begin()));
    EXPECT_EQ(std::vector<Sample>(cut.begin() + 80, cut.end()), std::vector<Sample>(16, 0));
}

TEST(NacFileSource, BadHeadersOpenAsInputFailed) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // Eleven bytes, one short of a full header.
    Bytes shortFile = nacHeader(8000, 1, 16);
    shortFile.pop_back();
    const Case cases[] = {
        {"version 1", nacHeader(8000, 1, 16, 0xAAAA, 1)},
        {"no channels", nacHeader(8000, 0, 16)},
        {"rate 0", nacHeader(0, 1, 16)},
        {"wrong magic", nacHeader(8000, 1, 16, 0xAAAB)},
        {"11 bytes", shortFile},
    };
    TempDir dir("nac");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("a.nac"), c.file);
        SourceRef s = openNac(dir.file("a.nac"));
        EXPECT_EQ(s->status(), SourceStatus::inputFailed);
        EXPECT_EQ(s->length(), 0);
        EXPECT_EQ(readFrames(*s, 20), std::vector<Sample>(20, 0));
    }
    EXPECT_EQ(openNac(dir.file("missing.nac"))->status(), SourceStatus::inputFailed);
}

// The format as written down, frame by frame from the file bytes, predictors at 0 from
// group `from` on.
std::vector<Sample> referenceDecode(const Bytes& file, int ch, int64_t from) {
    static const int kSteps[32] = {1,    2,    4,    8,    11,   16,   23,   32,   40,   51,  64,
                                   81,   102,  128,  161,  202,  256,  323,  407,  512,  645, 812,
                                   1024, 1290, 1625, 2048, 2580, 3250, 4096, 5161, 6502, 8192};
    size_t groups = (file.size() - 12) / (17 * size_t(ch));
    std::vector<Sample> out;
    std::vector<int32_t> p(size_t(ch), 0);
    for (size_t g = size_t(from); g < groups; ++g) {
        std::vector<Sample> frames(16 * size_t(ch));
        for (int c = 0; c < ch; ++c) {
            auto at = [&](int k) { return file[12 + g * 17 * size_t(ch) + size_t(k * ch + c)]; };
            int b = at(0);
            int s1 = b >> 3;
            int s2 = std::min(std::max(s1 + (b & 7) - 3, 0), 31);
            // The decay also bounds the predictor: with the largest step and delta, a group adds
            // at most 16 * 128 * 8192, so the value levels off near 2^28 and fits an int32_t.
            int32_t v = p[size_t(c)] - (p[size_t(c)] >> 4);
            for (int k = 0; k < 16; ++k) {
                v += int8_t(at(k + 1)) * kSteps[k < 8 ? s1 : s2];
                frames[size_t(k * ch + c)] = v;
            }
            p[size_t(c)] = v;
        }
        out.insert(out.end(), frames.begin(), frames.end());
    }
    return out;
}

TEST(NacFileSource, ReadsAcrossBlocksAndSeeksWithFreshPredictors) {
    TempDir dir("nac");
    const int ch = 2;
    const int groups = 1100; // more than two blocks of 512 groups
    Bytes file = nacHeader(44100, ch, 0xFFFFFFFF);
    uint32_t seed = 99;
    for (size_t i = 0; i < size_t(groups) * 17 * ch; ++i) {
        seed = seed * 1664525u + 1013904223u;
        file.push_back(uint8_t(seed >> 24));
    }
    writeFile(dir.file("a.nac"), file);
    std::vector<Sample> all = referenceDecode(file, ch, 0);
    SourceRef s = openNac(dir.file("a.nac"));
    ASSERT_EQ(s->length(), groups * 16);
    EXPECT_EQ(readFrames(*s, groups * 16, 4099), all);

    // The targets cover a group start, one frame into a group, and both sides of the block edge at
    // frame 512 * 16 = 8192. Frame 14405 leaves 3195 frames, enough for the 3000 read.
    for (int64_t f : {int64_t(0), int64_t(16), int64_t(17), int64_t(8191), int64_t(8200),
                      int64_t(16 * 900 + 5)}) {
        SCOPED_TRACE(f);
        s->seek(f);
        // Decoding restarts at the group holding f with predictors at 0, then drops the frames
        // before f: 17 starts at group 1 and skips one frame. These samples can differ from those
        // of a straight read.
        std::vector<Sample> from = referenceDecode(file, ch, f >> 4);
        std::vector<Sample> want(from.begin() + (f & 15) * ch,
                                 from.begin() + (f & 15) * ch + 3000 * ch);
        EXPECT_EQ(readFrames(*s, 3000, 33), want);
    }
    // A seek before the start: silence, then the data from frame 0.
    s->seek(-20);
    // 20 silent frames make 40 samples, and the other 16 frames are exactly group 0.
    std::vector<Sample> got = readFrames(*s, 36);
    EXPECT_EQ(std::vector<Sample>(got.begin(), got.begin() + 40), std::vector<Sample>(40, 0));
    EXPECT_TRUE(std::equal(got.begin() + 40, got.end(), all.begin()));
}

} // namespace
} // namespace kav
