// kav-tool info and decode, run as a script would run them.
#include "audio/OpenAudio.h"
#include "core/Ini.h"
#include "tests/app/ToolRunner.h"
#include "tests/audio/AudioFixtures.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

Bytes imaData(int blocks) {
    Bytes b(size_t(blocks) * 256);
    uint32_t seed = 5;
    for (uint8_t& x : b) {
        seed = seed * 1664525u + 1013904223u;
        x = uint8_t(seed >> 24);
    }
    for (int k = 0; k < blocks; ++k) b[size_t(k) * 256 + 2] %= 89;
    return b;
}

Fmt imaFmt() {
    Fmt f;
    f.tag = 0x11;
    f.rate = 8000;
    f.bits = 4;
    f.blockAlign = 256;
    f.avgBytes = 4055; // as encoders round it: the length is an estimate until the end
    f.extra = {0xF9, 0x01};
    return f;
}

TEST(AudioCommand, InfoPrintsFormatLengthAndStatus) {
    TempDir dir("toolinfo");
    Fmt pcm;
    pcm.rate = 8000;
    pcm.channels = 2;
    writeFile(dir.file("a.wav"), wav(pcm, pcm16(std::vector<int16_t>(200, 3))));
    Bytes nac = {0xAA, 0xAA, 0, 0, 0x22, 0x56, 0, 1, 40, 0, 0, 0};
    nac.resize(12 + 17 * 3, 0);
    writeFile(dir.file("b.nac"), nac);
    writeFile(dir.file("c.AUD"), Bytes(20, 0));
    Fmt bad = pcm;
    bad.rate = 200000;
    writeFile(dir.file("bad.wav"), wav(bad, Bytes(4, 0)));
    Fmt gsm;
    gsm.tag = 0x31;
    gsm.bits = 0;
    gsm.blockAlign = 65;
    writeFile(dir.file("gsm.wav"), wav(gsm, Bytes(65, 0)));
    writeFile(dir.file("item.nac"), nac);
    ASSERT_TRUE(iniSetInt(dir.file("item.raf"), "raf", "audiotype", 2));

    const struct {
        std::string file;
        std::string out;
    } cases[] = {
        {"a.wav", "rate=8000 channels=2 length=100 status=ok\n"},
        {"b.nac", "rate=22050 channels=1 length=40 status=ok\n"},
        {"c.AUD", "rate=22050 channels=1 length=10 status=ok\n"},
        {"item.raf", "rate=22050 channels=1 length=40 status=ok\n"},
        {"bad.wav", "rate=11025 channels=1 length=0 status=badFormat\n"},
        {"gsm.wav", "rate=44100 channels=1 length=0 status=codecFailed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ToolRun run = runTool({"info", dir.file(c.file)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(runTool({"info", dir.file("a.ogg")}).status, 2);
    EXPECT_EQ(runTool({"info"}).status, 2);
}

TEST(AudioCommand, InfoOfAMissingFileFailsOnStandardError) {
    TempDir dir("toolinfo");
    for (const char* name :
         {"missing.wav", "missing.nac", "missing.mp3", "missing.aud", "missing.raf"}) {
        SCOPED_TRACE(name);
        ToolRun run = runTool({"info", dir.file(name)}, {.errorsApart = true});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kav-tool: no file at " + dir.file(name) + "\n");
    }
}

TEST(AudioCommand, DecodeReadsCompressedStreamsToTheirRealEnd) {
    TempDir dir("tooldecode");
    std::string in = dir.file("a.wav");
    writeFile(in, wav(imaFmt(), imaData(20)));
    std::vector<Sample> want;
    {
        SourceRef s = openWav(in);
        want = readToEnd(*s);
    }
    ASSERT_EQ(want.size(), 20u * 505);

    ASSERT_EQ(runTool({"decode", in, dir.file("o.raw"), "--format", "s32"}).status, 0);
    Bytes raw = readFile(dir.file("o.raw"));
    ASSERT_EQ(raw.size(), want.size() * 4);
    std::vector<Sample> got(want.size());
    for (size_t i = 0; i < got.size(); ++i) got[i] = Sample(le32At(raw, 4 * i));
    EXPECT_EQ(got, want);

    ToolRun run = runTool({"decode", in, dir.file("o.wav")});
    ASSERT_EQ(run.status, 0) << run.out;
    SourceRef back = openWav(dir.file("o.wav"));
    ASSERT_EQ(back->status(), SourceStatus::ok);
    EXPECT_EQ(back->sampleRate(), 8000);
    EXPECT_EQ(readToEnd(*back), want); // 16-bit values come back exactly
}

// The name of OUT says what is written: OUT.wav in any case a WAV file, anything else
// raw samples of the --format.
TEST(AudioCommand, DecodeWritesAWavFileForAWavNameAndRawSamplesElse) {
    TempDir dir("tooldecode");
    Fmt pcm;
    pcm.rate = 8000;
    pcm.channels = 2;
    const std::vector<int16_t> values = {1, -2, 300, -400, 32767, -32768};
    writeFile(dir.file("a.wav"), wav(pcm, pcm16(values)));
    Bytes le16;
    for (int16_t v : values) le16.insert(le16.end(), {uint8_t(v), uint8_t(uint16_t(v) >> 8)});

    for (const char* name : {"o.wav", "o.WAV", "o.Wav"}) {
        SCOPED_TRACE(name);
        ToolRun run = runTool({"decode", dir.file("a.wav"), dir.file(name)});
        ASSERT_EQ(run.status, 0) << run.out;
        SourceRef back = openWav(dir.file(name));
        ASSERT_EQ(back->status(), SourceStatus::ok);
        EXPECT_EQ(back->sampleRate(), 8000);
        EXPECT_EQ(back->channels(), 2);
        std::vector<Sample> want;
        for (int16_t v : values) want.push_back(Sample(v) * 16);
        EXPECT_EQ(readToEnd(*back), want);
    }
    ToolRun run = runTool({"decode", dir.file("a.wav"), dir.file("o.raw")});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readFile(dir.file("o.raw")), le16);
    run = runTool({"decode", dir.file("a.wav"), dir.file("o.s16"), "--format", "s16"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readFile(dir.file("o.s16")), le16);
    // A .wav file holds 16 bits: the internal 32-bit values go only to raw files.
    run = runTool({"decode", dir.file("a.wav"), dir.file("x.WAV"), "--format", "s32"});
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.WAV")));
    // Nothing is left beside OUT.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
}

TEST(AudioCommand, DecodeRefusesWhatItCannotDo) {
    TempDir dir("tooldecode");
    EXPECT_EQ(runTool({"decode", dir.file("missing.wav"), dir.file("o.wav")}).status, 1);
    writeFile(dir.file("a.wav"), wav(Fmt{}, pcm16({1, 2})));
    EXPECT_EQ(runTool({"decode", dir.file("a.wav")}).status, 2);
    EXPECT_EQ(runTool({"decode", dir.file("a.wav"), "x", "--format", "f32"}).status, 2);
    EXPECT_EQ(runTool({"decode", dir.file("a.wav"), dir.file("no/dir/o.wav")}).status, 1);
}

} // namespace
} // namespace kav
