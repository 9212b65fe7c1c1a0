/*
 * Writes takes with the WAV writer and reads them back, as raw header bytes and through openWav.
 * The inner braces matter: the sizes in the header are final once the writer is destroyed, so the
 * finished file is checked after its scope ends. Samples here are sixteen times their 16-bit value
 * in the file, and file sizes are the 46 header bytes plus two bytes per sample.
 */
#include "AudioFixtures.h"

#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "audio/WavFileWriter.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

// The values before scaling run from -30000 to 29999, so they fit 16 bits, and as multiples of 16
// they survive the writer's rounding unchanged. With salt 0 the first sample is -30000 * 16 =
// -480000; another salt shifts the pattern so that two takes can be told apart.
std::vector<Sample> tone(int64_t frames, int channels, int salt = 0) {
    std::vector<Sample> v(size_t(frames * channels));
    for (size_t i = 0; i < v.size(); ++i) v[i] = Sample((int(i) * 131 + salt) % 60000 - 30000) * 16;
    return v;
}

void writeAll(AudioSink& sink, const std::vector<Sample>& v) {
    sink.write(v);
}

TEST(WavFileWriter, WritesTheFixedHeaderAndFinalSizes) {
    TempDir dir("writer");
    std::string path = dir.file("a.wav");
    {
        WavFileWriter w(path, 22050, 2, 0);
        ASSERT_EQ(w.status(), SourceStatus::ok);
        writeAll(w, tone(10, 2));
        // Read while the writer is still alive: both size fields hold the all-ones marker until it
        // is closed.
        Bytes open = readFile(path);
        ASSERT_GE(open.size(), 46u);
        EXPECT_EQ(le32At(open, 4), 0xFFFFFFFFu);
        EXPECT_EQ(le32At(open, 42), 0xFFFFFFFFu);
        EXPECT_EQ(w.framesWritten(), 10);
    }
    Bytes h = readFile(path);
    ASSERT_EQ(h.size(), 46u + 40u);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 46 - 8 = 38 of header, plus 10 frames * 2
    // channels * 2 bytes = 40 of data.
    EXPECT_EQ(le32At(h, 4), 40u + 38u);
    EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
    // The format chunk has 18 bytes, not 16, because it ends in the extra-size field at offset 36,
    // which is zero.
    EXPECT_EQ(le32At(h, 16), 18u);
    EXPECT_EQ(le16At(h, 20), 1u);
    EXPECT_EQ(le16At(h, 22), 2u);
    EXPECT_EQ(le32At(h, 24), 22050u);
    EXPECT_EQ(le32At(h, 28), 22050u * 4);
    EXPECT_EQ(le16At(h, 32), 4u);
    EXPECT_EQ(le16At(h, 34), 16u);
    EXPECT_EQ(le16At(h, 36), 0u);
    EXPECT_EQ(std::string(h.begin() + 38, h.begin() + 42), "data");
    EXPECT_EQ(le32At(h, 42), 40u);

    SourceRef s = openWav(path);
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->length(), 10);
    EXPECT_EQ(readFrames(*s, 10), tone(10, 2));
}

TEST(WavFileWriter, RoundsToSixteenBitsWithoutClipping) {
    TempDir dir("writer");
    std::string path = dir.file("a.wav");
    {
        SinkRef w = createWavWriter(path, 8000, 1, 0);
        // (v + 8) >> 4, cut to 16 bits: 7 and 8 round apart, -8 rounds up to 0, and a
        // value past full scale wraps.
        std::vector<Sample> v = {7, 8, -8, -9, 0x7FFF0, 0x80000};
        w->write(v);
    }
    SourceRef s = openWav(path);
    // Read back, each 16-bit value is multiplied by 16: 8 becomes (8 + 8) >> 4 = 1 and returns as
    // 16, while 0x80000 becomes 0x8000, which is -32768 in 16 bits.
    EXPECT_EQ(readFrames(*s, 6), (std::vector<Sample>{0, 16, 0, -16, 0x7FFF0, -0x80000}));
}

TEST(WavFileWriter, RestartsInsideAnExistingTake) {
    TempDir dir("writer");
    std::string path = dir.file("take.wav");
    std::vector<Sample> first = tone(5000, 1);
    {
        WavFileWriter w(path, 44100, 1, 0);
        writeAll(w, first);
    }
    std::vector<Sample> second = tone(10, 1, 7);
    {
        // Starting at frame 1000 of 5000 keeps the frames before it and drops the rest; the size
        // check below shows that no old tail remains after the ten new frames.
        WavFileWriter w(path, 44100, 1, 1000);
        EXPECT_EQ(w.framesWritten(), 1000);
        writeAll(w, second);
    }
    Bytes h = readFile(path);
    EXPECT_EQ(le32At(h, 42), 1010u * 2);
    EXPECT_EQ(h.size(), 46u + 1010u * 2);
    SourceRef s = openWav(path);
    std::vector<Sample> want(first.begin(), first.begin() + 1000);
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(readFrames(*s, 1010), want);
}

TEST(WavFileWriter, StartFramesOutsideTheFileAndTruncate) {
    TempDir dir("writer");
    std::string path = dir.file("take.wav");
    {
        WavFileWriter w(path, 44100, 2, 0);
        writeAll(w, tone(300, 2));
    }
    {
        // Beyond the end: the take goes on from its last frame, which the header counts.
        WavFileWriter w(path, 44100, 2, 100000);
        EXPECT_EQ(w.framesWritten(), 300);
        writeAll(w, tone(5, 2));
        w.truncate(400); // beyond what was written: nothing
        EXPECT_EQ(w.framesWritten(), 305);
        w.truncate(200);
        EXPECT_EQ(w.framesWritten(), 200);
        // Writing goes on at the cut, so the file ends with 200 + 1 frames.
        writeAll(w, tone(1, 2));
    }
    EXPECT_EQ(openWav(path)->length(), 201);
    {
        WavFileWriter w(path, 44100, 2, -50); // negative counts as 0
        EXPECT_EQ(w.framesWritten(), 0);
        w.truncate(-3);
        EXPECT_EQ(w.framesWritten(), 0);
    }
    // Starting at 0 discarded the 201 earlier frames, leaving just the header.
    EXPECT_EQ(readFile(path).size(), 46u);
    EXPECT_EQ(openWav(path)->length(), 0);
}

TEST(WavFileWriter, AFileThatCannotBeOpenedMakesAPlaceholder) {
    TempDir dir("writer");
    SinkRef w = createWavWriter(dir.file("no/such/folder/a.wav"), 44100, 1, 0);
    EXPECT_EQ(w->status(), SourceStatus::placeholder);
    // The placeholder still counts frames, so a caller can keep writing and see its position
    // advance without a file.
    w->write(tone(3, 1));
    EXPECT_EQ(w->framesWritten(), 3);
}

} // namespace
} // namespace kav
