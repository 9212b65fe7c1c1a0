// Accuracy of the MP3 decoder against a reference floating-point decoder (mpg123) on
// files made by lame and on hand-made streams.
#include "Mp3Reference.h"
#include "Mp3TestStream.h"

#include "audio/mp3/Mp3Cpu.h"
#include "audio/mp3/Mp3Header.h"
#include "audio/mp3/Mp3Huffman.h"
#include "audio/mp3/Mp3HuffmanCodes.h"
#include "audio/mp3/Mp3SideInfo.h"
#include "audio/mp3/Mp3Source.h"
#include "audio/mp3/Mp3Tables.h"
#include "audio/mp3/OpenMp3.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kav {
namespace {

using namespace kav::test;

// Our decode: through kav-tool decode where it has been built, else the source directly.
std::vector<Sample> ourDecode(const TempDir& dir, const std::string& mp3) {
    const std::string tool = std::string(KAV_BINARY_DIR) + "/app/kav-tool";
    if (std::filesystem::is_regular_file(tool)) {
        std::string out = dir.file("ours.s32");
        std::string cmd = quote(tool) + " decode " + quote(mp3) + " " + quote(out) +
                          " --format s32 >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Bytes b = readFile(out);
        std::vector<Sample> v(b.size() / 4);
        std::memcpy(v.data(), b.data(), v.size() * 4);
        return v;
    }
    SourceRef s = openMp3(mp3);
    return readToEnd(*s);
}

// Counts granules by block type in a stream (to show a case exercises what it claims).
struct BlockCounts {
    int shortBlocks = 0;
    int mixed = 0;
    int frames = 0;
};

BlockCounts countBlocks(const Bytes& file) {
    BlockCounts c;
    size_t at = 0;
    while (at + 4 + 2 + 32 + 8 <= file.size()) {
        Mp3Header h;
        if (!parseMp3Header(&file[at], h)) {
            ++at;
            continue;
        }
        Mp3SideInfo si;
        uint8_t side[48] = {};
        std::memcpy(side, &file[at + 4 + (h.crc ? 2 : 0)], size_t(h.sideInfoBytes()));
        parseMp3SideInfo(side, h, si);
        for (int gr = 0; gr < h.granules(); ++gr)
            for (int ch = 0; ch < h.channels(); ++ch) {
                c.shortBlocks += si.gr[gr][ch].shortBlocks();
                c.mixed += si.gr[gr][ch].shortBlocks() && si.gr[gr][ch].mixed;
            }
        ++c.frames;
        at += size_t(std::max(h.frameBytes(), 1));
    }
    return c;
}

// 1.5 s of stereo music-like signal: tones, a sweep and noise; with `clicks`, loud bursts
// every quarter second that make the encoder switch to short blocks.
constexpr double kPi = 3.14159265358979323846;

Bytes testSignal(bool clicks) {
    const int rate = 44100, frames = rate * 3 / 2;
    std::vector<int16_t> pcm(size_t(frames) * 2);
    TestRandom r(7);
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double base = 0.2 * std::sin(2 * kPi * 220 * t) + 0.1 * std::sin(2 * kPi * 3150 * t) +
                      0.08 * std::sin(2 * kPi * (500 + 4000 * t) * t);
        double noise = (double(r.next() % 20001) - 10000) / 10000 * 0.05;
        double burst = 0;
        if (clicks && i % (rate / 4) < 200) burst = ((i / 7) % 2 ? 0.7 : -0.7);
        double l = base + noise + burst, rr = 0.7 * base - noise + burst;
        pcm[size_t(2 * i)] = int16_t(std::lround(std::clamp(l, -1.0, 1.0) * 32000));
        pcm[size_t(2 * i + 1)] = int16_t(std::lround(std::clamp(rr, -1.0, 1.0) * 32000));
    }
    Fmt f;
    f.channels = 2;
    f.rate = rate;
    return wav(f, pcm16(pcm));
}

struct LameCase {
    const char* name;
    const char* args;
    bool clicks;
};

const LameCase kLameCases[] = {
    {"cbr32", "-b 32", false},
    {"cbr128", "-b 128", false},
    {"cbr320stereo", "-b 320 -m s", false},
    {"vbr", "-V 2", false},
    {"vbrLow", "-V 7", false},
    {"mono", "-m m -b 64", false},
    {"dual", "-m d -b 192", false},
    {"crc", "-p -b 160", false},
    {"noTag", "-t -b 128", false},
    {"transients", "-b 128", true},
    {"transientsMono", "-m m -b 96", true},
    {"rate48", "--resample 48 -b 192", false},
    {"rate32", "--resample 32 -b 96", false},
    {"rate24", "--resample 24 -b 64", false},
    {"rate22", "--resample 22.05 -b 64", false},
    {"rate16", "--resample 16 -b 48", true},
    {"rate12", "--resample 12 -b 32", false},
    {"rate11", "--resample 11.025 -b 32", false},
    {"rate8", "--resample 8 -b 16", false},
    {"rate8mono", "--resample 8 -m m -b 8", true},
    {"rate24crcVbr", "--resample 24 -p -V 4", true},
};

// The two input signals are written once for all cases.
class Mp3LameAccuracy : public ::testing::TestWithParam<LameCase> {
protected:
    static void SetUpTestSuite() {
        inputs_ = std::make_unique<TempDir>("mp3wav");
        writeFile(inputs_->file("music.wav"), testSignal(false));
        writeFile(inputs_->file("clicks.wav"), testSignal(true));
    }
    static void TearDownTestSuite() { inputs_.reset(); }
    static std::string input(bool clicks) {
        return inputs_->file(clicks ? "clicks.wav" : "music.wav");
    }

private:
    static std::unique_ptr<TempDir> inputs_;
};

std::unique_ptr<TempDir> Mp3LameAccuracy::inputs_;

TEST_P(Mp3LameAccuracy, MatchesReferenceAndDuration) {
    if (!haveEncoder() || !haveReference()) GTEST_SKIP() << "needs lame and mpg123";
    const LameCase& c = GetParam();
    TempDir dir("mp3acc");
    const std::string wavPath = input(c.clicks), mp3 = dir.file("in.mp3");
    ASSERT_TRUE(lameEncode(c.args, wavPath, mp3)) << c.args;
    if (c.clicks) {
        EXPECT_GT(countBlocks(readFile(mp3)).shortBlocks, 0) << "no short blocks";
    }

    SourceRef source = openMp3(mp3);
    ASSERT_TRUE(source->ok());
    const int channels = source->channels();
    const int64_t spf = source->sampleRate() > 24000 ? 1152 : 576;
    const int64_t lengthAtOpen = source->length();

    std::vector<Sample> ours = ourDecode(dir, mp3);
    std::vector<float> ref = referenceDecode(dir, mp3);
    ASSERT_FALSE(ref.empty());
    expectFullAccuracy(compare(ours, ref), c.name);

    // Durations. Reading on past the estimate reaches the end, and the length becomes the
    // exact count.
    const int64_t refFrames = int64_t(ref.size()) / channels;
    std::vector<Sample> block(4096 * size_t(channels));
    while (source->position() < source->length() + 4096) source->read(block);
    EXPECT_EQ(source->length(), refFrames) << c.name;
    auto* mp3Source = dynamic_cast<Mp3Source*>(source.get());
    ASSERT_NE(mp3Source, nullptr);
    const bool counted = mp3Source->frameCount() > 0;
    // lame heads its files with an information frame ("Xing", or "Info" at a constant
    // bitrate) unless told not to or the frames are too small for it; its count is exact
    // from the start.
    const Bytes bytes = readFile(mp3);
    const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(64, bytes.size()));
    const bool tagged =
        head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos;
    EXPECT_EQ(counted, tagged) << c.name;
    const int64_t frames = int64_t(ours.size()) / channels;
    if (counted) {
        EXPECT_EQ(lengthAtOpen, refFrames) << c.name;
        EXPECT_EQ(frames, refFrames) << c.name;
    } else {
        // A reader that stops at the estimate (kav-tool) gets all of it, except that the
        // last 128 bytes (where an ID3v1 tag would be) count for nothing in the estimate:
        // at very low bitrates a frame or two there can fall after the estimated end.
        const int64_t mayLose = mp3Source->averageFrameBytes() * 0.9 >= 128 ? 0 : 2;
        EXPECT_LE(frames, refFrames) << c.name;
        EXPECT_GE(frames + mayLose * spf, refFrames) << c.name;
        // An estimate is within a couple of frames of the truth.
        EXPECT_NEAR(double(lengthAtOpen), double(refFrames), 2.0 * double(spf)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Mp3LameAccuracy, ::testing::ValuesIn(kLameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The power tables are built the quick way; every entry must be the float of the plain
// formula, i x cbrt(i) and 2^(q/4), bit for bit.
TEST(Mp3Tables, PowersAreTheFloatsOfTheirFormulas) {
    const Mp3Tables& t = mp3Tables();
    for (int i = 0; i < Mp3Tables::kPowCount; ++i)
        ASSERT_EQ(t.pow43[i], float(double(i) * std::cbrt(double(i)))) << i;
    for (int i = 0; i < 2 * Mp3Tables::kGainBias; ++i) {
        const float want = float(std::exp2((i - Mp3Tables::kGainBias) / 4.0));
        ASSERT_EQ(std::memcmp(&t.gainPow[i], &want, sizeof want), 0) << i;
    }
}

// Every code word of every table decodes to its own value: a typing error in a code list
// shows up as a code that decodes to something else or as two codes that clash.
TEST(Mp3Huffman, EveryCodeDecodesToItsValue) {
    for (int table = 0; table < 34; ++table) {
        const bool quad = table >= 32;
        const Mp3CodeList list = quad ? mp3QuadCodes(table - 32) : mp3BigValueCodes(table);
        double kraft = 0;
        for (int i = 0; i < list.size * list.size; ++i) {
            const uint32_t code = list.codes[size_t(i)];
            const int len = list.lengths[size_t(i)];
            kraft += std::ldexp(1.0, -len);
            uint8_t buf[16] = {};
            // The code left aligned, followed by ones so that a short read would show.
            uint64_t bits = (uint64_t(code) << (64 - len)) | (~uint64_t(0) >> len);
            for (int b = 0; b < 8; ++b) buf[b] = uint8_t(bits >> (56 - 8 * b));
            Mp3BitReader br(buf, 0);
            if (quad) {
                EXPECT_EQ(decodeMp3Quad(br, table - 32), i) << "count1 table " << table - 32;
            } else {
                int x = -1, y = -1;
                decodeMp3Pair(br, table, x, y);
                EXPECT_EQ(x * list.size + y, i) << "table " << table << " entry " << i;
            }
            EXPECT_EQ(br.position(), size_t(len)) << "table " << table << " entry " << i;
        }
        if (list.size) {
            EXPECT_NEAR(kraft, 1.0, 1e-9) << "table " << table;
        }
    }
}

// Hand-made streams compared with the reference decoder.
class Mp3StreamAccuracy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveReference()) GTEST_SKIP() << "needs mpg123";
    }
    template <class Make>
    void check(const char* what, int frames, Make make) {
        TempDir dir("mp3hand");
        const std::string path = dir.file("hand.mp3");
        writeTestStream(path, frames, make);
        std::vector<float> ref = referenceDecode(dir, path);
        SourceRef s = openMp3(path);
        ASSERT_TRUE(s->ok()) << what;
        std::vector<Sample> ours = readToEnd(*s);
        ASSERT_EQ(ours.size(), ref.size()) << what;
        expectFullAccuracy(compare(ours, ref), what);
    }
};

void addFactors(TestGranule& g, int count, int bits, TestRandom& r, int largest = -1) {
    const int top = largest >= 0 ? largest : (1 << bits) - 1;
    for (int i = 0; i < count; ++i) g.scalefactors.push_back({r.range(0, top), bits});
}

// Every big-value table, each in all three regions, with escapes where it has linbits.
TEST_F(Mp3StreamAccuracy, EveryHuffmanTable) {
    std::vector<int> tables;
    for (int t = 1; t < 32; ++t)
        if (mp3BigValueCodes(t).size) tables.push_back(t);
    check("tables", int(tables.size()) * 2, [&](int n) {
        TestFrame f;
        TestRandom r(uint32_t(n) + 11);
        const int table = tables[size_t(n) / 2];
        const int size = mp3BigValueCodes(table).size;
        const int linbits = mp3Linbits(table);
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < 2; ++ch) {
                TestGranule& g = f.gr[gr][ch];
                g.table[0] = g.table[1] = g.table[2] = table;
                g.region0 = 3;
                g.region1 = 3;
                const int lines = linbits ? 96 : 160;
                g.values = testValues(r, lines, size - 1);
                if (linbits) {
                    for (int i = 0; i < lines; i += 9)
                        g.values[size_t(i)] = r.range(15, 15 + (1 << std::min(linbits, 10)) - 1);
                    g.globalGain = 120;
                }
            }
        return f;
    });
}

// Mid/side and intensity stereo of MPEG-1: the right channel carries intensity positions
// (7 marks a band that is not intensity coded) above its last non-zero band.
TEST_F(Mp3StreamAccuracy, Mpeg1IntensityStereo) {
    check("intensity", 24, [](int n) {
        TestFrame f;
        TestRandom r(uint32_t(n) + 100);
        f.mode = 1;
        f.modeExtension = n % 2 ? 3 : 1;
        const bool shortBlocks = n % 4 >= 2;
        for (int gr = 0; gr < 2; ++gr) {
            for (int ch = 0; ch < 2; ++ch) {
                TestGranule& g = f.gr[gr][ch];
                g.scalefacCompress = 13; // 3 bits for every factor
                if (shortBlocks) {
                    g.windowSwitching = true;
                    g.blockType = 2;
                    addFactors(g, 36, 3, r, ch == 1 ? 7 : 3);
                } else {
                    addFactors(g, 21, 3, r, ch == 1 ? 7 : 3);
                }
                // The right channel is coded only up to a band that varies per granule.
                g.values = testValues(r, ch == 0 ? 400 : 8 * (n % 6), 15);
            }
        }
        return f;
    });
}

// Intensity stereo of the lower sampling frequencies: positions from the right channel's
// own scale-factor coding, with either intensity scale.
TEST_F(Mp3StreamAccuracy, LsfIntensityStereo) {
    check("lsf intensity", 24, [](int n) {
        TestFrame f;
        TestRandom r(uint32_t(n) + 200);
        f.version = 2;
        f.rateIndex = 0; // 22.05 kHz
        f.mode = 1;
        f.modeExtension = n % 2 ? 3 : 1;
        // Long and short blocks; with mixed blocks the reference decoders disagree here.
        const int blocks = (n / 4) % 2;
        for (int ch = 0; ch < 2; ++ch) {
            TestGranule& g = f.gr[0][ch];
            if (blocks) {
                g.windowSwitching = true;
                g.blockType = 2;
            }
            const int count = blocks == 0 ? 21 : 36;
            if (ch == 1) {
                // slen 3, 3, 3 (partitions 7/7/7 or 12/12/12) and the scale bit.
                g.scalefacCompress = 2 * 129 + (n / 2) % 2;
                addFactors(g, count, 3, r);
                g.values = testValues(r, 6 * (n % 5), 15);
            } else {
                g.scalefacCompress = 185; // slen 2, 1, 2, 1
                static const int kParts[2][4] = {{6, 5, 5, 5}, {9, 9, 9, 9}};
                const int* parts = kParts[blocks];
                const int slen[4] = {2, 1, 2, 1};
                for (int p = 0; p < 4; ++p) addFactors(g, parts[p], slen[p], r);
                g.values = testValues(r, 360, 15);
            }
        }
        f.bitrateIndex = 14;
        return f;
    });
}

// Mixed blocks (two long subbands below short ones) and short blocks with subblock gain,
// scale-factor scale and pre-emphasis on the long granules, MPEG-1 and MPEG-2.
TEST_F(Mp3StreamAccuracy, MixedAndShortBlocks) {
    for (int version : {3, 2}) {
        check(version == 3 ? "mixed mpeg1" : "mixed mpeg2", 24, [version](int n) {
            TestFrame f;
            TestRandom r(uint32_t(n) + 300 + uint32_t(version));
            f.version = version;
            f.rateIndex = 1;
            for (int gr = 0; gr < (version == 3 ? 2 : 1); ++gr)
                for (int ch = 0; ch < 2; ++ch) {
                    TestGranule& g = f.gr[gr][ch];
                    const int kind = (n + gr + ch) % 4; // mixed, short, start, stop
                    g.windowSwitching = true;
                    g.blockType = kind < 2 ? 2 : kind == 2 ? 1 : 3;
                    g.mixed = kind == 0;
                    g.table[0] = 13;
                    g.table[1] = 7;
                    for (int& s : g.subblockGain) s = r.range(0, 3);
                    g.scalefacScale = n % 2;
                    if (version == 3) {
                        g.scalefacCompress = 5; // slen 1, 1
                        g.preflag = g.blockType != 2 && n % 3 == 0;
                        const int count = g.blockType != 2 ? 21 : g.mixed ? 8 + 27 : 36;
                        addFactors(g, count, 1, r);
                    } else {
                        g.scalefacCompress = 0;
                    }
                    g.values = testValues(r, 300, 5);
                }
            return f;
        });
    }
}

// The baseline (SSE) kernels, which machines without AVX2 run, meet the same bar.
TEST_F(Mp3StreamAccuracy, BaselineKernels) {
    mp3Avx2Allowed() = false;
    check("baseline", 16, [](int n) {
        TestFrame f;
        TestRandom r(uint32_t(n) + 400);
        f.mode = 1;
        f.modeExtension = 2;
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < 2; ++ch) {
                TestGranule& g = f.gr[gr][ch];
                if ((n + gr) % 4 == 3) {
                    g.windowSwitching = true;
                    g.blockType = 2;
                    g.mixed = n % 2;
                }
                g.values = testValues(r, 500, 15);
            }
        return f;
    });
    mp3Avx2Allowed() = true;
}

} // namespace
} // namespace kav
