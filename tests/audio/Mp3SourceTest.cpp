// The MP3 source around the decoder: header search, information frames, duration
// estimate and refinement, foreign frames, the bit reservoir, pre-roll and seeking.
#include "Mp3Reference.h"
#include "Mp3TestStream.h"

#include "audio/mp3/Mp3Source.h"
#include "audio/mp3/OpenMp3.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

// A frame of music-like content; small enough for every bitrate used here.
TestFrame contentFrame(int n, int version = 3, int rateIndex = 0, int bitrateIndex = 9,
                       int mode = 1) {
    TestFrame f;
    f.version = version;
    f.rateIndex = rateIndex;
    f.bitrateIndex = bitrateIndex;
    f.mode = mode;
    f.modeExtension = mode == 1 ? 2 : 0;
    TestRandom r(uint32_t(n) * 7 + 1);
    for (auto& gr : f.gr)
        for (TestGranule& g : gr) {
            g.table[0] = g.table[1] = g.table[2] = 7;
            g.values = testValues(r, 40, 5);
        }
    return f;
}

// An information frame with the parameters of `like`: zero side information and a tag.
Bytes infoFrame(const TestFrame& like, const char* tag, uint32_t flags, uint32_t count) {
    BitWriter w;
    putHeader(w, like, false);
    Bytes b = w.bytes();
    const int side =
        like.lsf() ? (like.channels() == 1 ? 9 : 17) : (like.channels() == 1 ? 17 : 32);
    b.resize(b.size() + size_t(side), 0);
    b.insert(b.end(), tag, tag + 4);
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    };
    if (std::string(tag) == "VBRI") {
        b.resize(b.size() + 10, 0);
        be32(count);
    } else {
        be32(flags);
        be32(count);
    }
    b.resize(size_t(testFrameBytes(like, 0)), 0);
    return b;
}

Bytes stream(int frames, int version = 3, int rateIndex = 0, int bitrateIndex = 9, int mode = 1) {
    Bytes all;
    for (int n = 0; n < frames; ++n)
        append(all, encodeTestFrame(contentFrame(n, version, rateIndex, bitrateIndex, mode), n));
    return all;
}

std::vector<Sample> decodeAll(const std::string& path) {
    SourceRef s = openMp3(path);
    return readToEnd(*s);
}

TEST(Mp3Source, FilesThatCannotPlay) {
    TempDir dir("mp3src");
    SourceRef missing = openMp3(dir.file("missing.mp3"));
    EXPECT_EQ(missing->status(), SourceStatus::notOpened);
    EXPECT_EQ(missing->length(), 0);
    std::vector<Sample> block(100 * size_t(missing->channels()), 7);
    missing->read(block);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](Sample v) { return v == 0; }));
    EXPECT_EQ(missing->position(), 100);

    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes layer2 = {0xFF, 0xFD, 0x90, 0x00};
    layer2.resize(2000, 0x55);
    Bytes freeFormat = {0xFF, 0xFB, 0x00, 0x00};
    freeFormat.resize(2000, 0x55);
    Bytes noise(70000);
    TestRandom r(3);
    for (uint8_t& b : noise) b = uint8_t(r.next() & 0x7F); // never a sync byte
    // A good frame only after more than 65535 bytes of junk is not found.
    Bytes late(70000, 0);
    append(late, stream(3));
    for (const Case& c : {Case{"layer2", layer2}, Case{"free", freeFormat}, Case{"noise", noise},
                          Case{"late", late}, Case{"empty", {}}}) {
        const std::string path = dir.file(std::string(c.name) + ".mp3");
        writeFile(path, c.bytes);
        SourceRef s = openMp3(path);
        EXPECT_EQ(s->status(), SourceStatus::badFormat) << c.name;
        EXPECT_EQ(s->sampleRate(), 44100) << c.name;
        EXPECT_EQ(s->length(), 0) << c.name;
        s->read(block);
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](Sample v) { return v == 0; }));
    }
}

TEST(Mp3Source, FormatComesFromTheFirstFrame) {
    TempDir dir("mp3src");
    struct Case {
        int version, rateIndex, bitrateIndex, mode;
        int rate, channels, samplesPerFrame;
    };
    for (const Case& c : {Case{3, 1, 9, 0, 48000, 2, 1152}, Case{3, 2, 9, 3, 32000, 1, 1152},
                          Case{2, 0, 8, 1, 22050, 2, 576}, Case{2, 2, 8, 3, 16000, 1, 576},
                          Case{0, 2, 8, 3, 8000, 1, 576}, Case{0, 1, 8, 2, 12000, 2, 576}}) {
        const std::string path = dir.file("f.mp3");
        writeFile(path, stream(12, c.version, c.rateIndex, c.bitrateIndex, c.mode));
        Mp3Source s(path);
        ASSERT_TRUE(s.ok()) << c.rate;
        EXPECT_EQ(s.sampleRate(), c.rate);
        EXPECT_EQ(s.channels(), c.channels);
        EXPECT_EQ(s.peak(), kWidePeak);
        EXPECT_EQ(s.samplesPerFrame(), c.samplesPerFrame);
        EXPECT_EQ(int64_t(readToEnd(s).size()), 12 * c.samplesPerFrame * c.channels) << c.rate;
    }
}

// Without an information frame the length is estimated from the first frames' bitrate and
// becomes exact when the end is reached.
TEST(Mp3Source, LengthEstimateAndRefinement) {
    TempDir dir("mp3src");
    const std::string path = dir.file("cbr.mp3");
    Bytes bytes = stream(100); // 128 kbit/s, 44.1 kHz
    writeFile(path, bytes);
    Mp3Source s(path);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.frameCount(), 0);
    EXPECT_EQ(s.averageBitrate(), 128000);
    EXPECT_DOUBLE_EQ(s.averageFrameBytes(), 144.0 * 128000 / 44100);
    const double bytesForDuration = double(bytes.size() - 128);
    EXPECT_EQ(s.length(), int64_t(bytesForDuration / (144.0 * 128000 / 44100) + 0.9) * 1152);
    EXPECT_EQ(int64_t(readToEnd(s).size()), 100 * 1152 * 2);
    EXPECT_EQ(s.length(), 100 * 1152);

    // The average is over the first 8 frames: a file whose later frames have another
    // bitrate keeps the first frames' estimate until its end.
    Bytes mixedRate;
    for (int n = 0; n < 40; ++n)
        append(mixedRate, encodeTestFrame(contentFrame(n, 3, 0, n < 4 ? 9 : 10), n));
    writeFile(path, mixedRate);
    Mp3Source m(path);
    EXPECT_EQ(m.averageBitrate(), (4 * 128000 + 4 * 160000) / 8);
    readToEnd(m);
    EXPECT_EQ(m.length(), 40 * 1152);
}

TEST(Mp3Source, InformationFramesGiveTheFrameCount) {
    TempDir dir("mp3src");
    const std::string path = dir.file("vbr.mp3");
    struct Case {
        const char* tag;
        uint32_t flags;
        int version;
        int64_t expected; // length at open
    };
    for (const Case& c : {Case{"Xing", 1, 3, 50 * 1152}, Case{"Xing", 15, 2, 50 * 576},
                          Case{"Info", 1, 3, 50 * 1152}, Case{"Info", 15, 0, 50 * 576},
                          Case{"VBRI", 0, 3, 50 * 1152}}) {
        const int bitrate = c.version == 3 ? 9 : 8;
        Bytes b = infoFrame(contentFrame(0, c.version, 0, bitrate), c.tag, c.flags, 50);
        append(b, stream(50, c.version, 0, bitrate));
        writeFile(path, b);
        Mp3Source s(path);
        ASSERT_TRUE(s.ok()) << c.tag;
        EXPECT_EQ(s.frameCount(), 50) << c.tag;
        EXPECT_EQ(s.length(), c.expected) << c.tag;
        // The information frame itself is not played.
        EXPECT_EQ(int64_t(readToEnd(s).size()) / 2, c.expected) << c.tag;
        EXPECT_EQ(s.length(), c.expected) << c.tag;
    }

    // A count of 0 would give frames of infinite size: it is taken as no count at all.
    Bytes zero = infoFrame(contentFrame(0), "Xing", 1, 0);
    append(zero, stream(50));
    writeFile(path, zero);
    Mp3Source none(path);
    EXPECT_EQ(none.frameCount(), 0);
    EXPECT_GT(none.length(), 45 * 1152);
    EXPECT_EQ(int64_t(readToEnd(none).size()) / 2, 51 * 1152);

    // A Xing or Info frame without the frames flag is an ordinary (silent) frame.
    for (const char* tag : {"Xing", "Info"}) {
        Bytes noFlag = infoFrame(contentFrame(0), tag, 0, 50);
        append(noFlag, stream(50));
        writeFile(path, noFlag);
        Mp3Source plain(path);
        EXPECT_EQ(plain.frameCount(), 0) << tag;
        EXPECT_EQ(int64_t(readToEnd(plain).size()) / 2, 51 * 1152) << tag;
    }

    // A count larger than the frames there are: the length shrinks to what was decoded.
    Bytes overstated = infoFrame(contentFrame(0), "Xing", 1, 80);
    append(overstated, stream(30));
    writeFile(path, overstated);
    Mp3Source over(path);
    EXPECT_EQ(over.length(), 80 * 1152);
    EXPECT_EQ(int64_t(readToEnd(over).size()) / 2, 30 * 1152);
    EXPECT_EQ(over.length(), 30 * 1152);
}

// lame heads every constant-bitrate file with an "Info" frame: its count is the length from
// the start, and the first frame played is the first audio frame, as in the reference.
TEST(Mp3Source, LameConstantBitrateFilesStartAtTheirFirstAudioFrame) {
    if (!haveEncoder() || !haveReference()) GTEST_SKIP() << "needs lame and mpg123";
    TempDir dir("mp3cbr");
    // 0.8 s of a stereo tone whose channels differ, loud from the first sample.
    const int rate = 44100, frames = rate * 4 / 5;
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        pcm[size_t(2 * i)] = int16_t(12000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        pcm[size_t(2 * i + 1)] = int16_t(9000 * std::sin(2 * 3.14159265 * 660 * i / rate));
    }
    Fmt f;
    f.channels = 2;
    f.rate = rate;
    const std::string wavPath = dir.file("tone.wav");
    writeFile(wavPath, wav(f, pcm16(pcm)));
    struct Case {
        const char* args;
        int samplesPerFrame;
    };
    // (lame leaves the tag out where it does not fit in a frame: not at 32 kbit/s.)
    for (const Case& c : {Case{"-b 128", 1152}, Case{"-b 320 -m s", 1152}, Case{"-p -b 160", 1152},
                          Case{"-m m -b 64", 1152}, Case{"--resample 22.05 -b 64", 576},
                          Case{"--resample 8 -m m -b 32", 576}}) {
        const std::string mp3 = dir.file("cbr.mp3");
        ASSERT_TRUE(lameEncode(c.args, wavPath, mp3)) << c.args;
        const Bytes bytes = readFile(mp3);
        const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(64, bytes.size()));
        ASSERT_NE(head.find("Info"), std::string::npos) << c.args << ": no Info frame";
        const std::vector<float> ref = referenceDecode(dir, mp3);
        Mp3Source s(mp3);
        ASSERT_TRUE(s.ok()) << c.args;
        const int64_t refFrames = int64_t(ref.size()) / s.channels();
        ASSERT_EQ(refFrames % c.samplesPerFrame, 0) << c.args;
        EXPECT_EQ(s.samplesPerFrame(), c.samplesPerFrame) << c.args;
        EXPECT_EQ(s.frameCount() * c.samplesPerFrame, refFrames) << c.args;
        EXPECT_EQ(s.length(), refFrames) << c.args;
        const std::vector<Sample> ours = readToEnd(s);
        EXPECT_EQ(int64_t(ours.size()) / s.channels(), refFrames) << c.args;
        EXPECT_EQ(s.length(), refFrames) << c.args;
        // Sample for sample from the first frame on: a silent frame in front would shift
        // all of it by one frame.
        expectFullAccuracy(compare(ours, ref), c.args);
    }
}

TEST(Mp3Source, HeaderSearchSlidesOverTagsAndDamage) {
    TempDir dir("mp3src");
    const std::string clean = dir.file("clean.mp3"), tagged = dir.file("tagged.mp3");
    Bytes frames = stream(20);
    writeFile(clean, frames);
    Bytes id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x0F, 0x76};
    id3.resize(2000, 0);
    append(id3, frames);
    writeFile(tagged, id3);
    EXPECT_EQ(decodeAll(tagged), decodeAll(clean));

    // Junk between frames is skipped; the frame after it decodes.
    Bytes damaged = stream(10);
    damaged.insert(damaged.end(), 3000, 0x00);
    append(damaged, stream(10));
    writeFile(tagged, damaged);
    SourceRef s = openMp3(tagged);
    EXPECT_EQ(int64_t(readToEnd(*s).size()) / 2, 20 * 1152);
}

// Frames whose version, rate or mono-ness differ from the first are passed over: a run of
// up to 9 is skipped, a run of 10 ends the stream.
TEST(Mp3Source, ForeignFrames) {
    TempDir dir("mp3src");
    const std::string path = dir.file("foreign.mp3");
    for (int run : {9, 10}) {
        Bytes b;
        int index = 0;
        for (int n = 0; n < 10; ++n) append(b, encodeTestFrame(contentFrame(n), index++));
        for (int n = 0; n < run; ++n)
            append(b, encodeTestFrame(contentFrame(n, 3, 0, 9, 3), index++));
        for (int n = 0; n < 10; ++n) append(b, encodeTestFrame(contentFrame(n), index++));
        writeFile(path, b);
        SourceRef s = openMp3(path);
        const int64_t frames = int64_t(readToEnd(*s).size()) / 2;
        EXPECT_EQ(frames, (run == 9 ? 20 : 10) * 1152) << run;
        EXPECT_EQ(s->length(), frames);
    }
}

// A frame whose main data reaches back further than the data held is dropped silently.
TEST(Mp3Source, MissingReservoirDropsTheFrame) {
    TempDir dir("mp3src");
    const std::string path = dir.file("reservoir.mp3");
    writeTestStream(path, 12, [](int n) {
        TestFrame f = contentFrame(n);
        if (n == 0) f.mainDataBegin = 20;
        return f;
    });
    SourceRef s = openMp3(path);
    EXPECT_EQ(int64_t(readToEnd(*s).size()) / 2, 11 * 1152);
}

TEST(Mp3Source, TruncatedFileEndsWithoutFault) {
    TempDir dir("mp3src");
    const std::string path = dir.file("cut.mp3");
    Bytes b = stream(10);
    b.resize(b.size() - 300);
    writeFile(path, b);
    SourceRef s = openMp3(path);
    std::vector<Sample> all = readToEnd(*s);
    EXPECT_EQ(int64_t(all.size()) / 2, 10 * 1152); // the cut frame plays with zeros
    std::vector<Sample> after(1000);
    s->read(after);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](Sample v) { return v == 0; }));
}

class Mp3Seek : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("seek.mp3");
        writeFile(path_, stream(40));
        SourceRef s = openMp3(path_);
        linear_ = readToEnd(*s);
        ASSERT_EQ(linear_.size(), size_t(40 * 1152 * 2));
    }
    std::vector<Sample> from(int64_t frame, int64_t count) const {
        return std::vector<Sample>(linear_.begin() + frame * 2,
                                   linear_.begin() + (frame + count) * 2);
    }
    TempDir dir_{"mp3seek"};
    std::string path_;
    std::vector<Sample> linear_;
};

// After four frames of run-in the decoder state equals that of a straight decode, so the
// samples after a seek are the same as those read straight through.
TEST_F(Mp3Seek, LandsOnTheSameSamples) {
    SourceRef s = openMp3(path_);
    for (int64_t target : {int64_t(10 * 1152), int64_t(2 * 1152), int64_t(10 * 1152 + 300),
                           int64_t(1), int64_t(0), int64_t(39 * 1152 + 1000)}) {
        s->seek(target);
        EXPECT_EQ(s->position(), target);
        const int64_t n = std::min<int64_t>(3000, 40 * 1152 - target);
        EXPECT_EQ(readFrames(*s, n, 700), from(target, n)) << target;
        EXPECT_EQ(s->position(), target + n);
    }
}

TEST_F(Mp3Seek, PreRollAndPastTheEnd) {
    SourceRef s = openMp3(path_);
    s->seek(-1000);
    std::vector<Sample> got = readFrames(*s, 3000);
    EXPECT_TRUE(std::all_of(got.begin(), got.begin() + 2000, [](Sample v) { return v == 0; }));
    EXPECT_EQ(std::vector<Sample>(got.begin() + 2000, got.end()), from(0, 2000));

    // Reading past the end gives zeros; a seek afterwards resumes decoding.
    readToEnd(*s);
    s->seek(50 * 1152);
    EXPECT_EQ(s->position(), 50 * 1152);
    std::vector<Sample> past = readFrames(*s, 500);
    EXPECT_TRUE(std::all_of(past.begin(), past.end(), [](Sample v) { return v == 0; }));
    s->seek(5 * 1152);
    EXPECT_EQ(readFrames(*s, 2000), from(5 * 1152, 2000));
}

} // namespace
} // namespace kav
