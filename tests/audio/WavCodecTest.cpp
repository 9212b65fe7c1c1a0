/*
 * Checks decoded WAV audio against three kinds of reference: what sox makes of the same file,
 * values from a formula, and ADPCM blocks worked by hand. Most tests write a file into a temporary
 * folder, open it with openWav and read it to the end, so header parsing and decoding are covered
 * together. Expected samples are 16-bit numbers times 16, the scale of Sample.
 */
#include "AudioFixtures.h"

#include "audio/AcmFileSource.h"
#include "audio/OpenAudio.h"
#include "audio/codecs/G711Decoder.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace kav {
namespace {

using namespace kav::test;

// ASSERT needs a function that returns void, so a failed open is reported with its path and the
// read goes on.
std::vector<Sample> decodeAll(const std::string& path) {
    SourceRef s = openWav(path);
    EXPECT_EQ(s->status(), SourceStatus::ok) << path;
    return readToEnd(*s);
}

std::vector<Sample> times16(const std::vector<int16_t>& v) {
    std::vector<Sample> out;
    for (int16_t x : v) out.push_back(Sample(x) * 16);
    return out;
}

// Joins little-endian byte pairs; the cast to int16_t brings the sign back, so FF FF gives -1.
std::vector<int16_t> rawS16(const std::string& path) {
    Bytes b = readFile(path);
    std::vector<int16_t> v(b.size() / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(b[2 * i] | (b[2 * i + 1] << 8));
    return v;
}

bool sox(const std::string& args) {
    return std::system(("sox " + args + " 2>/dev/null").c_str()) == 0;
}

// A signal that moves the ADPCM step sizes through their range: a sweep, a jump and noise.
const char* kSignal = "synth 0.4 sine 200-6000 synth 0.4 square amod 3 gain -2 : "
                      "synth 0.2 whitenoise gain -6";

struct SoxCase {
    const char* name;
    const char* options; // sox output options
    int channels;
};

TEST(WavCodec, DecodesLikeSox) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed";
    const SoxCase cases[] = {
        {"IMA ADPCM stereo", "-r 22050 -c 2 -e ima-adpcm", 2},
        {"IMA ADPCM mono", "-r 8000 -c 1 -e ima-adpcm", 1},
        {"MS ADPCM mono", "-r 22050 -c 1 -e ms-adpcm", 1},
        {"MS ADPCM stereo", "-r 44100 -c 2 -e ms-adpcm", 2},
        {"A-law", "-r 8000 -c 1 -e a-law", 1},
        {"mu-law stereo", "-r 8000 -c 2 -e u-law", 2},
        {"16-bit in WAVE_FORMAT_EXTENSIBLE, 6 channels", "-r 32000 -c 6 -b 16", 6},
    };
    TempDir dir("codec");
    for (const SoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string wavPath = dir.file("a.wav");
        std::string rawPath = dir.file("a.raw");
        // -R makes sox repeatable, so the noise is the same on each run. -n stands for no input
        // file: the synth effects make the sound.
        ASSERT_TRUE(sox("-R -n -c " + std::to_string(c.channels) + " " + c.options + " " + wavPath +
                        " " + kSignal));
        // sox decodes its own file for the reference, so the encoding loss is on both sides and
        // the comparison can be exact.
        ASSERT_TRUE(sox("-R " + wavPath + " -t s16 " + rawPath));
        std::vector<Sample> want = times16(rawS16(rawPath));
        // Keeps two empty results from passing as equal.
        ASSERT_GT(want.size(), 1000u);
        SourceRef s = openWav(wavPath);
        // The extensible 16-bit case lands in this class too, though its samples are PCM. The
        // check also makes the static_cast below valid.
        ASSERT_NE(dynamic_cast<AcmFileSource*>(s.get()), nullptr);
        ASSERT_EQ(s->status(), SourceStatus::ok);
        EXPECT_EQ(s->channels(), c.channels);
        std::vector<Sample> got = readToEnd(*s);
        EXPECT_EQ(got, want);
        EXPECT_TRUE(static_cast<AcmFileSource*>(s.get())->lengthKnown());
        EXPECT_EQ(s->length() * c.channels, int64_t(want.size()));
    }
}

TEST(WavCodec, TwentyFourBitFromSoxKeepsTheTop16Bits) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed";
    TempDir dir("codec");
    // sox writes 24-bit stereo as WAVE_FORMAT_EXTENSIBLE.
    ASSERT_TRUE(sox("-R -n -r 44100 -c 2 -b 24 " + dir.file("a.wav") + " " + kSignal));
    ASSERT_TRUE(sox(dir.file("a.wav") + " -t s24 " + dir.file("a.raw")));
    Bytes raw = readFile(dir.file("a.raw"));
    std::vector<Sample> want;
    for (size_t i = 0; i + 2 < raw.size(); i += 3) {
        // The three bytes fill bits 8 to 31, which puts the sign in bit 31; the shift by 16 then
        // leaves the top 16 bits with their sign.
        int32_t v = int32_t(uint32_t(raw[i]) << 8 | uint32_t(raw[i + 1]) << 16 |
                            uint32_t(raw[i + 2]) << 24);
        want.push_back((v >> 16) * 16);
    }
    EXPECT_EQ(decodeAll(dir.file("a.wav")), want);
}

TEST(WavCodec, WidePcmAndFloatByFormula) {
    TempDir dir("codec");
    // 32-bit PCM: the top 16 bits.
    Fmt f;
    f.bits = 32;
    Bytes data;
    // The low half is cut, not rounded: 0x0001FFFF is almost 2 and gives 1, and 0xFFFEFFFF gives
    // -2.
    for (uint32_t v : {0x7FFFFFFFu, 0x80000000u, 0x0001FFFFu, 0xFFFF0000u, 0xFFFEFFFFu})
        putLe32(data, v);
    writeFile(dir.file("a.wav"), wav(f, data));
    EXPECT_EQ(decodeAll(dir.file("a.wav")),
              (std::vector<Sample>{32767 * 16, -32768 * 16, 1 * 16, -1 * 16, -2 * 16}));

    // Float: times 32768, rounded to nearest, clipped; NaN is silence.
    const double in[] = {0.0,          0.5,          -0.5,         1.0,          -1.0,
                         2.0,          -3.0,         1e30,         std::nan(""), 1.0 / 32768,
                         0.25 / 32768, 0.75 / 32768, -0.75 / 32768};
    // 1.0 scales to 32768, one past the largest 16-bit value, so it clips to 32767, while -1.0
    // fits. 1e30 is beyond the integer types, so clipping has to come before the conversion.
    const std::vector<Sample> out = {0,          16384 * 16,  -16384 * 16, 32767 * 16, -32768 * 16,
                                     32767 * 16, -32768 * 16, 32767 * 16,  0,          16,
                                     0,          16,          -16};
    for (int bits : {32, 64}) {
        SCOPED_TRACE(bits);
        Fmt ff;
        ff.tag = 3;
        ff.bits = bits;
        Bytes d;
        for (double v : in) {
            if (bits == 32) {
                float x = float(v);
                uint32_t u;
                std::memcpy(&u, &x, 4);
                putLe32(d, u);
            } else {
                uint64_t u;
                std::memcpy(&u, &v, 8);
                putLe32(d, uint32_t(u));
                putLe32(d, uint32_t(u >> 32));
            }
        }
        writeFile(dir.file("f.wav"), wav(ff, d));
        EXPECT_EQ(decodeAll(dir.file("f.wav")), out);
    }
}

// Both mu-law zeros decode to 0, while A-law has no exact zero: its smallest codes give -8 and 8.
TEST(WavCodec, G711KnownCodes) {
    // Ends of the ranges and the two zeros of each law.
    EXPECT_EQ(G711Decoder::muLawToLinear(0x00), -32124);
    EXPECT_EQ(G711Decoder::muLawToLinear(0x80), 32124);
    EXPECT_EQ(G711Decoder::muLawToLinear(0xFF), 0);
    EXPECT_EQ(G711Decoder::muLawToLinear(0x7F), 0);
    EXPECT_EQ(G711Decoder::aLawToLinear(0x55), -8);
    EXPECT_EQ(G711Decoder::aLawToLinear(0xD5), 8);
    EXPECT_EQ(G711Decoder::aLawToLinear(0x2A), -32256);
    EXPECT_EQ(G711Decoder::aLawToLinear(0xAA), 32256);
}

TEST(WavCodec, ImaAdpcmBlockWorkedByHand) {
    // Header: sample 0, step index 0; then codes 7 7 7 7 8 8 0 0.
    Fmt f;
    f.tag = 0x11;
    f.bits = 4;
    f.blockAlign = 8;
    f.extra = {9, 0};
    TempDir dir("codec");
    // Code 7 adds step/8 + step + step/2 + step/4, each cut to a whole number: step 7 gives 0 + 7
    // + 3 + 1 = 11. The step index then rises by 8 each time, so steps 16, 34 and 73 add 30, 63
    // and 136. Code 8 is the sign bit alone and subtracts 157/8 = 19, then 143/8 = 17; code 0 adds
    // 16 and 14.
    writeFile(dir.file("a.wav"), wav(f, Bytes{0, 0, 0, 0, 0x77, 0x77, 0x88, 0x00}));
    EXPECT_EQ(decodeAll(dir.file("a.wav")), times16({0, 11, 41, 104, 240, 221, 204, 220, 234}));
}

TEST(WavCodec, MsAdpcmBlockWorkedByHand) {
    // Predictor 0 (256, 0), delta 16, sample1 100, sample2 50; codes 1 2 -1 -8.
    Fmt f;
    f.tag = 2;
    f.bits = 4;
    f.blockAlign = 9;
    f.extra = {6, 0, 1, 0, 0, 1, 0, 0}; // 6 frames a block, one pair (256, 0)
    TempDir dir("codec");
    // sample2 is the older one and comes out first. With the pair (256, 0) the prediction is the
    // last sample: 100 + 1 x 16 = 116, 116 + 2 x 16 = 148, 148 - 16 = 132, 132 - 8 x 16 = 4. Delta
    // stays 16 for these codes: 1, 2 and -1 would shrink it to 14, below its floor.
    writeFile(dir.file("a.wav"), wav(f, Bytes{0, 16, 0, 100, 0, 50, 0, 0x12, 0xF8}));
    EXPECT_EQ(decodeAll(dir.file("a.wav")), times16({50, 100, 116, 148, 132, 4}));
}

// Builds the 22 extra bytes of the extensible format: valid bits, channel mask and a GUID that
// starts with the real format tag. With goodGuid false one bit of the last byte differs, so length
// and tag stay right and only the GUID can be refused.
Bytes extensible(uint16_t subTag, int validBits, bool goodGuid = true) {
    Bytes x;
    putLe16(x, uint32_t(validBits));
    putLe32(x, 4); // channel mask
    putLe16(x, subTag);
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    x.insert(x.end(), tail, tail + 14);
    if (!goodGuid) x.back() ^= 1;
    return x;
}

TEST(WavCodec, FormatsWithoutADecoderFail) {
    struct Case {
        const char* name;
        Fmt fmt;
    };
    auto make = [](uint16_t tag, int bits, int align, Bytes extra) {
        Fmt f;
        f.tag = tag;
        f.bits = bits;
        f.blockAlign = align;
        f.extra = std::move(extra);
        return f;
    };
    // 0x01FF frames per block is 511, but a mono block of 256 bytes holds (256 - 4) x 2 + 1 = 505.
    // The row cut short announces 7 coefficient pairs, 28 bytes, and carries 2.
    const Case cases[] = {
        {"3-bit IMA ADPCM", make(0x11, 3, 256, {})},
        {"IMA block not whole words", make(0x11, 4, 255, {})},
        {"IMA frames per block beyond the block", make(0x11, 4, 256, {0xFF, 0x01})},
        {"MS ADPCM without coefficients", make(2, 4, 256, {0xF4, 0x01, 0, 0})},
        {"MS ADPCM coefficients cut short", make(2, 4, 256, {0xF4, 0x01, 7, 0, 0, 1})},
        {"16-bit float", make(3, 16, 2, {})},
        {"A-law of 16 bits", make(6, 16, 2, {})},
        {"48-bit PCM", make(1, 48, 6, {})},
        {"extensible with a foreign GUID", make(0xFFFE, 16, 2, extensible(1, 16, false))},
        {"extensible inside extensible", make(0xFFFE, 16, 2, extensible(0xFFFE, 16))},
        {"extensible too short", make(0xFFFE, 16, 2, Bytes(10, 0))},
        {"GSM 6.10", make(0x31, 0, 65, {0x40, 0x01})},
    };
    TempDir dir("codec");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data is not zero, so the silence read below comes from the failed source and not
        // from the file's bytes.
        writeFile(dir.file("a.wav"), wav(c.fmt, Bytes(512, 0x11)));
        SourceRef s = openWav(dir.file("a.wav"));
        EXPECT_EQ(s->status(), SourceStatus::codecFailed);
        EXPECT_EQ(readFrames(*s, 100), std::vector<Sample>(100, 0));
    }
}

TEST(WavCodec, ExtensibleWrapsPlainFormats) {
    TempDir dir("codec");
    Fmt f;
    f.tag = 0xFFFE;
    f.bits = 32;
    f.extra = extensible(3, 32);
    Bytes d;
    float half = 0.5f;
    uint32_t u;
    std::memcpy(&u, &half, 4);
    putLe32(d, u);
    writeFile(dir.file("a.wav"), wav(f, d));
    EXPECT_EQ(decodeAll(dir.file("a.wav")), (std::vector<Sample>{16384 * 16}));

    // 20 valid bits in a 3-byte container are left-justified: the container is read.
    f.bits = 24;
    f.extra = extensible(1, 20);
    // Little-endian 0x800000 and 0x7FFFF0, whose top 16 bits are -32768 and 32767.
    writeFile(dir.file("b.wav"), wav(f, Bytes{0x00, 0x00, 0x80, 0xF0, 0xFF, 0x7F}));
    EXPECT_EQ(decodeAll(dir.file("b.wav")), (std::vector<Sample>{-32768 * 16, 32767 * 16}));

    // ADPCM inside the wrapper has no room for its own fields: they follow from the block.
    f.tag = 0xFFFE;
    f.bits = 4;
    f.blockAlign = 8;
    f.extra = extensible(0x11, 4);
    writeFile(dir.file("c.wav"), wav(f, Bytes{0, 0, 0, 0, 0x77, 0x77, 0x88, 0x00}));
    EXPECT_EQ(decodeAll(dir.file("c.wav")), times16({0, 11, 41, 104, 240, 221, 204, 220, 234}));
}

} // namespace
} // namespace kav
