#include "AudioFixtures.h"
#include "Mp3TestStream.h"

#include "audio/AudioServices.h"
#include "audio/NacFileSource.h"
#include "audio/OpenAudio.h"
#include "audio/RawPcmFileSource.h"
#include "audio/SilenceSource.h"
#include "audio/mp3/OpenMp3.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

TEST(OpenAudio, ItemAudioByAudioType) {
    TempDir dir("item");
    std::string record = dir.file("Jingle.raf");
    Fmt f;
    f.rate = 8000;
    writeFile(dir.file("Jingle.wav"), wav(f, pcm16(std::vector<int16_t>(4000, 5))));
    Bytes nac = {0xAA, 0xAA, 0, 0, 0x44, 0xAC, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF};
    // Twelve leading bytes and ten runs of 34 bytes: the expected 160 frames mean 16 stereo frames
    // from each run.
    nac.resize(12 + 34 * 10, 0);
    writeFile(dir.file("Jingle.nac"), nac);

    // No record: type 0, the WAV.
    SourceRef s = openItemAudio(record);
    EXPECT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->sampleRate(), 8000);
    ASSERT_TRUE(iniSetInt(record, "raf", "audiotype", 2));
    s = openItemAudio(record);
    EXPECT_NE(dynamic_cast<NacFileSource*>(s.get()), nullptr);
    EXPECT_EQ(s->length(), 160);
    EXPECT_EQ(s->channels(), 2);
    ASSERT_TRUE(iniSetInt(record, "raf", "audiotype", 7));
    s = openItemAudio(record);
    EXPECT_NE(dynamic_cast<SilenceSource*>(s.get()), nullptr);
    EXPECT_EQ(s->status(), SourceStatus::placeholder);
    s = openItemAudio("");
    EXPECT_EQ(s->status(), SourceStatus::placeholder);
    ASSERT_TRUE(iniSetInt(record, "raf", "audiotype", 0));
    std::filesystem::remove(dir.file("Jingle.wav"));
    // A known type whose file is gone reports notOpened, while an unknown type or an empty path
    // gives a placeholder.
    EXPECT_EQ(openItemAudio(record)->status(), SourceStatus::notOpened);
}

TEST(OpenAudio, ItemLengthsComeFromTheAudio) {
    installAudioServices();
    TempDir dir("item");
    std::string record = dir.file("Song.raf");
    Fmt f;
    f.rate = 8000;
    f.channels = 2;
    writeFile(dir.file("Song.wav"), wav(f, pcm16(std::vector<int16_t>(2 * 12345, 1))));
    ASSERT_TRUE(iniSetInt(record, "raf", "audiotype", 0));
    // 12345 * 1000 / 8000 is 1543.125, and the fraction is dropped.
    EXPECT_EQ(itemLengthMs(record), 1543); // 12345 frames at 8000 Hz
    std::filesystem::remove(dir.file("Song.wav"));
    EXPECT_EQ(itemLengthMs(record), 0);
}

// Audio that arrives as "Name.WAV" or "Name.MP3" plays and has its length.
TEST(OpenAudio, ItemAudioWithAnUpperCaseExtension) {
    installAudioServices();
    TempDir dir("item");
    const std::string record = dir.file("Caps.RAF");
    Fmt f;
    f.rate = 8000;
    writeFile(dir.file("Caps.WAV"), wav(f, pcm16(std::vector<int16_t>(8000, 5))));
    ASSERT_TRUE(iniSetInt(record, "raf", "audiotype", 0));
    SourceRef s = openItemAudio(record);
    EXPECT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->length(), 8000);
    EXPECT_EQ(itemLengthMs(record), 1000);
}

TEST(OpenAudio, RawTemporaryFilesFollowTheirSize) {
    TempDir dir("raw");
    std::string path = dir.file("t.aud");
    writeFile(path, pcm16({1, -1, 2}));
    SourceRef s = openRawTemp(path);
    ASSERT_NE(dynamic_cast<RawPcmFileSource*>(s.get()), nullptr);
    EXPECT_EQ(s->sampleRate(), 22050);
    EXPECT_EQ(s->channels(), 1);
    EXPECT_EQ(s->length(), 3);
    EXPECT_EQ(readFrames(*s, 2), (std::vector<Sample>{16, -16}));
    {
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more.write("\x05\x00\x06", 3); // one whole frame and half of one
    }
    EXPECT_EQ(s->length(), 4);
    EXPECT_EQ(readFrames(*s, 3), (std::vector<Sample>{32, 80, 0}));
    EXPECT_EQ(openRawTemp(dir.file("missing.aud"))->status(), SourceStatus::notOpened);
    // Temporary files come from other programs: one that is a link does not open.
    std::filesystem::create_symlink(path, dir.file("link.aud"));
    EXPECT_EQ(openRawTemp(dir.file("link.aud"))->status(), SourceStatus::notOpened);
}

// Each kind of file, cut to half its data while it plays: the source ends where the data
// ends (its length becomes what it could read), not after seconds of silence at its old
// length.
TEST(OpenAudio, AFileCutWhilePlayingEndsWhereItsDataEnds) {
    TempDir dir("cut");
    TestRandom r(5);
    auto noise = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) x = uint8_t(r.next() >> 8);
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        int64_t dataStart; // where the audio data begins in the file
        SourceRef (*open)(std::string_view);
        int seconds = 4;
    };
    std::vector<Case> cases;
    {
        Fmt f;
        f.channels = 2;
        Bytes data = noise(size_t(4 * 44100) * 4);
        cases.push_back({"pcm16", wav(f, data), 46, &openWav});
        Fmt f8;
        f8.rate = 22050;
        f8.bits = 8;
        cases.push_back({"pcm8", wav(f8, noise(4 * 22050)), 46, &openWav});
        // Mono IMA ADPCM, 1017 frames in each 512-byte block.
        Fmt ima;
        ima.tag = 0x11;
        ima.rate = 22050;
        ima.bits = 4;
        ima.blockAlign = 512;
        ima.avgBytes = 11100;
        ima.extra = {uint8_t(1017 & 0xFF), uint8_t(1017 >> 8)};
        Bytes blocks = noise(87 * 512);
        for (size_t k = 0; k < 87; ++k) blocks[k * 512 + 2] %= 89;
        cases.push_back({"ima", wav(ima, blocks), 48, &openWav});
        Bytes nac = {0xAA, 0xAA, 0, 0, 0x44, 0xAC, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF};
        append(nac, noise(size_t(4 * 44100 / 16) * 34));
        cases.push_back({"nac", nac, 12, &openNac});
        // Long enough that the cut lies well past what the reader buffers at the start.
        Bytes mp3;
        for (int n = 0; n < 16 * 44100 / 1152; ++n) {
            TestFrame fr;
            fr.bitrateIndex = 9;
            fr.mode = 1;
            fr.modeExtension = 2;
            TestRandom v(uint32_t(n) + 1);
            for (auto& gr : fr.gr)
                for (TestGranule& g : gr) {
                    g.table[0] = g.table[1] = g.table[2] = 7;
                    g.values = testValues(v, 40, 5);
                }
            append(mp3, encodeTestFrame(fr, n));
        }
        cases.push_back({"mp3", mp3, 0, &openMp3, 16});
        cases.push_back({"raw", noise(4 * 22050 * 2), 0, &openRawTemp});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".bin");
        writeFile(path, c.bytes);
        SourceRef s = c.open(path);
        ASSERT_TRUE(s->ok());
        const int64_t rate = s->sampleRate();
        const int64_t whole = s->length();
        EXPECT_NEAR(double(whole), double(c.seconds * rate), double(rate) / 10);
        std::vector<Sample> block(size_t(1024) * size_t(s->channels()));
        while (s->position() < rate / 2) s->read(block);

        const int64_t half = int64_t(c.dataStart) + (int64_t(c.bytes.size()) - c.dataStart) / 2;
        std::filesystem::resize_file(path, uintmax_t(half));
        // Read on as a device would: until the position passes the length.
        int64_t guard = 0;
        while (s->position() < s->length() && guard++ < 2 * c.seconds * rate / 1024) s->read(block);
        // Each reader may have held up to a block of data from before the cut.
        EXPECT_NEAR(double(s->length()), double(whole) / 2, double(rate) / 4);
        EXPECT_GE(s->position(), s->length());
    }
}

} // namespace
} // namespace kav
