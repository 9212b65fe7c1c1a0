/*
 * Builds WAV files chunk by chunk, some of them malformed, and checks what openWav makes of them:
 * the class chosen, the status, the format and the samples. Plain 16-bit PCM goes to
 * PcmFileSource, wider or compressed formats to AcmFileSource. A missing or bad file still yields
 * a source, so failure is read from its status. Reads outside the audio give zeros and still move
 * the position.
 */
#include "AudioFixtures.h"

#include "audio/AcmFileSource.h"
#include "audio/OpenAudio.h"
#include "audio/PcmFileSource.h"
#include "platform/File.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

// Steps of 37 modulo 65536 do not repeat within 65536 samples, so a read that starts at the wrong
// frame shows.
std::vector<int16_t> ramp(size_t frames, int channels) {
    std::vector<int16_t> v(frames * size_t(channels));
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(int(i * 37 % 65536) - 32768);
    return v;
}

std::vector<Sample> shifted(const std::vector<int16_t>& v) {
    std::vector<Sample> s;
    for (int16_t x : v) s.push_back(Sample(x) * 16);
    return s;
}

TEST(WavReader, SkipsChunksAroundFmtAndPlays) {
    TempDir dir("wav");
    std::vector<int16_t> values = ramp(300, 2);
    Fmt f;
    f.channels = 2;
    // JUNK before "fmt ", an odd-sized LIST (padded) between "fmt " and "data", a chunk
    // before the RIFF form, and a second "fmt " after the first that is skipped.
    Fmt other = f;
    // The later fmt differs in its channel count, so the check for 2 channels below shows which
    // one was used.
    other.channels = 1;
    Bytes file = chunk("ID3 ", Bytes(11, 0x33));
    // The odd sizes matter: the reader has to step over the pad byte too, or it would look for the
    // next chunk one byte early.
    append(file, riff({chunk("JUNK", Bytes(28, 0)), chunk("fmt ", fmtBody(f)),
                       chunk("LIST", Bytes(7, 'x')), chunk("fmt ", fmtBody(other)),
                       chunk("data", pcm16(values)), chunk("cue ", Bytes(4, 1))}));
    writeFile(dir.file("a.wav"), file);
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_NE(dynamic_cast<PcmFileSource*>(s.get()), nullptr);
    EXPECT_EQ(s->channels(), 2);
    EXPECT_EQ(s->sampleRate(), 44100);
    EXPECT_EQ(s->length(), 300);
    // 32767 x 16, the largest 16-bit value on the Sample scale.
    EXPECT_EQ(s->peak(), 0x7FFF0);
    EXPECT_EQ(readFrames(*s, 300, 77), shifted(values));
}

TEST(WavReader, SixteenByteFmtCountsAsNoExtra) {
    TempDir dir("wav");
    Fmt f;
    f.shortChunk = true;
    writeFile(dir.file("a.wav"), wav(f, pcm16({1, -2, 3})));
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(readFrames(*s, 3), (std::vector<Sample>{16, -32, 48}));
}

TEST(WavReader, EightBitFlipsTheTopBitAndShiftsBy12) {
    TempDir dir("wav");
    Fmt f;
    f.bits = 8;
    writeFile(dir.file("a.wav"), wav(f, Bytes{0x00, 0x80, 0xFF, 0x7F}));
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    // 8-bit WAV is unsigned with 0x80 as silence. Flipping the top bit turns 0x00 into -128, and
    // -128 << 12 equals -32768 x 16, so full scale matches that of 16-bit files.
    EXPECT_EQ(readFrames(*s, 4), (std::vector<Sample>{-128 << 12, 0, 127 << 12, -1 << 12}));
}

struct HeaderCase {
    const char* name;
    Bytes file;
    SourceStatus status;
};

// The block size stays 2 whatever the channel count, and the 4 bytes of data are less than one
// frame of 255 channels. That row still opens, so neither decides the status.
Bytes withFmt(uint32_t rate, int channels) {
    Fmt f;
    f.rate = rate;
    f.channels = channels;
    f.blockAlign = 2;
    return wav(f, pcm16({0, 0}));
}

// Cuts the fmt body or pads it with zeros, to land exactly on the limits: 15 and 8193 bytes fail,
// 8192 opens.
Bytes fmtOfSize(size_t size) {
    Bytes body = fmtBody(Fmt{});
    body.resize(size, 0);
    return riff({chunk("fmt ", body), chunk("data", pcm16({1}))});
}

TEST(WavReader, HeaderLimits) {
    // 0x80000000 is negative as a signed 32-bit number, so a skip by it would go backwards.
    Bytes negativeSkip = riff({chunk("JUNK", {}, 0x80000000u), chunk("fmt ", fmtBody(Fmt{}))});
    Bytes tinyLead = chunk("ID3 ", Bytes(2, 0), 3);
    append(tinyLead, withFmt(8000, 1));
    // The first data chunk holds a different sample, so the 7 and 8 read at the end show that it
    // was passed over.
    Bytes dataFirst = riff(
        {chunk("data", pcm16({5})), chunk("fmt ", fmtBody(Fmt{})), chunk("data", pcm16({7, 8}))});
    const HeaderCase cases[] = {
        {"196000 Hz opens", withFmt(196000, 1), SourceStatus::ok},
        {"200000 Hz", withFmt(200000, 1), SourceStatus::badFormat},
        {"0 Hz", withFmt(0, 1), SourceStatus::badFormat},
        {"no channels", withFmt(8000, 0), SourceStatus::badFormat},
        {"255 channels open", withFmt(8000, 255), SourceStatus::ok},
        {"256 channels", withFmt(8000, 256), SourceStatus::badFormat},
        {"fmt of 15 bytes", fmtOfSize(15), SourceStatus::badFormat},
        {"fmt of 8192 bytes", fmtOfSize(8192), SourceStatus::ok},
        {"fmt of 8193 bytes", fmtOfSize(8193), SourceStatus::badFormat},
        {"negative chunk size", negativeSkip, SourceStatus::badFormat},
        {"leading chunk of 4 bytes or less", tinyLead, SourceStatus::badFormat},
        {"no data chunk", riff({chunk("fmt ", fmtBody(Fmt{}))}), SourceStatus::badFormat},
        {"no RIFF form", Bytes(64, 0x41), SourceStatus::badFormat},
        {"empty file", Bytes{}, SourceStatus::badFormat},
        {"data before fmt is skipped", dataFirst, SourceStatus::ok},
    };
    TempDir dir("wav");
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("a.wav"), c.file);
        SourceRef s = openWav(dir.file("a.wav"));
        EXPECT_EQ(s->status(), c.status);
        if (c.status != SourceStatus::ok) {
            EXPECT_EQ(s->length(), 0);
        }
    }
    writeFile(dir.file("a.wav"), dataFirst);
    SourceRef s = openWav(dir.file("a.wav"));
    EXPECT_EQ(readFrames(*s, 2), (std::vector<Sample>{7 * 16, 8 * 16}));
    EXPECT_EQ(openWav(dir.file("missing.wav"))->status(), SourceStatus::notOpened);
}

TEST(WavReader, LengthIsWhatTheFileHoldsWhenTheDataSizeIsTooLarge) {
    // A writer that never finished leaves 0xFFFFFFFF as the data size.
    TempDir dir("wav");
    Bytes file = riff({chunk("fmt ", fmtBody(Fmt{}))});
    // The declared size is far beyond the 10 bytes present, which are 5 frames of 16-bit mono.
    append(file, chunk("data", pcm16({1, 2, 3, 4, 5}), 0xFFFFFFFFu));
    writeFile(dir.file("a.wav"), file);
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->length(), 5);
}

TEST(WavReader, PreRollAndReadsPastTheEnd) {
    TempDir dir("wav");
    const int64_t rate = 44100;
    std::vector<int16_t> values = ramp(size_t(rate), 1);
    writeFile(dir.file("a.wav"), wav(Fmt{}, pcm16(values)));
    SourceRef s = openWav(dir.file("a.wav"));
    s->seek(-rate);
    EXPECT_EQ(s->position(), -rate);
    // One read crosses frame 0: the first second is silence, the next is the whole file.
    std::vector<Sample> got = readFrames(*s, 2 * rate);
    std::vector<Sample> want(size_t(rate), 0);
    std::vector<Sample> data = shifted(values);
    want.insert(want.end(), data.begin(), data.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(s->position(), rate);

    // A read that straddles the end, then one wholly past it.
    s->seek(rate - 3);
    std::vector<Sample> tail = readFrames(*s, 6);
    EXPECT_EQ(tail, (std::vector<Sample>{data[size_t(rate) - 3], data[size_t(rate) - 2],
                                         data[size_t(rate) - 1], 0, 0, 0}));
    EXPECT_EQ(readFrames(*s, 100), std::vector<Sample>(100, 0));
    // From rate - 3, reads of 6 and 100 frames end at rate + 103: the position counts on past the
    // end while the length stays.
    EXPECT_EQ(s->position(), rate + 103);
    EXPECT_EQ(s->length(), rate);

    // A seek inside, then a read that starts before frame 0 and ends inside.
    s->seek(-2);
    EXPECT_EQ(readFrames(*s, 4), (std::vector<Sample>{0, 0, data[0], data[1]}));
}

TEST(WavReader, WiderPcmAndOtherFormatsGoToTheDecoders) {
    TempDir dir("wav");
    Fmt f;
    f.bits = 24;
    // These are 0x123400 and -1 as 24-bit numbers; dropping the low byte leaves 0x1234 and -1.
    writeFile(dir.file("a.wav"), wav(f, Bytes{0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}));
    SourceRef s = openWav(dir.file("a.wav"));
    ASSERT_NE(dynamic_cast<AcmFileSource*>(s.get()), nullptr);
    EXPECT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(readToEnd(*s), (std::vector<Sample>{0x1234 * 16, -16}));

    f = Fmt{};
    f.tag = 0x0055; // MPEG layer 3 inside WAV: no decoder here
    f.bits = 0;
    f.blockAlign = 1;
    writeFile(dir.file("b.wav"), wav(f, Bytes(100, 0)));
    s = openWav(dir.file("b.wav"));
    // A format with no decoder still gets this class; the failure shows in the status.
    EXPECT_NE(dynamic_cast<AcmFileSource*>(s.get()), nullptr);
    EXPECT_EQ(s->status(), SourceStatus::codecFailed);
    EXPECT_EQ(s->length(), 0);
    EXPECT_EQ(readFrames(*s, 10), std::vector<Sample>(10, 0));
}

TEST(WavReader, AnOpenSourceHoldsTheFileInUse) {
    TempDir dir("wav");
    writeFile(dir.file("a.wav"), wav(Fmt{}, pcm16({1})));
    {
        SourceRef s = openWav(dir.file("a.wav"));
        EXPECT_TRUE(platform::fileInUse(dir.file("a.wav")));
        SourceRef failed = openWav(dir.file("missing.wav"));
    }
    // Both sources went with the scope, which releases the file.
    EXPECT_FALSE(platform::fileInUse(dir.file("a.wav")));
    // A header that fails closes the file at once.
    writeFile(dir.file("b.wav"), withFmt(200000, 1));
    SourceRef bad = openWav(dir.file("b.wav"));
    // bad is still alive here, so the file was released by the failed open and not by a
    // destructor.
    EXPECT_FALSE(platform::fileInUse(dir.file("b.wav")));
}

} // namespace
} // namespace kav
