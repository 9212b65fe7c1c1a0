#include "AudioFixtures.h"

#include "audio/AudioServices.h"
#include "audio/NacFileSource.h"
#include "audio/OpenAudio.h"
#include "audio/RawPcmFileSource.h"
#include "audio/SilenceSource.h"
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
}

} // namespace
} // namespace kav
