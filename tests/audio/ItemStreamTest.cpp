// The per-item streams the engine queues: stereo, zone gains, temporary files.
#include "audio/ItemStream.h"
#include "TestSources.h"
#include "audio/CreateSink.h"
#include "audio/dsp/DbGain.h"
#include "audio/resample/Resample.h"
#include "core/ItemRecord.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kav {
namespace {

using test::readFrames;

// A WAV item "<name>.raf" + "<name>.wav" of `frames` frames: sample = (frame + 1) * 16 *
// (channel + 1), so the 16-bit file holds it exactly.
std::string writeWavItem(const test::TempDir& dir, const std::string& name, int32_t rate,
                         int channels, int frames) {
    // The record and its audio share a base name; callers pass on just the record's path, and the
    // stream finds the audio from it.
    const std::string record = dir.file(name + ".raf");
    std::ofstream(record) << "[raf]\r\naudiotype=0\r\n";
    SinkRef w = createWavWriter(dir.file(name + ".wav"), rate, channels, 0);
    std::vector<Sample> data(size_t(frames * channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) data[size_t(f * channels + c)] = (f + 1) * 16 * (c + 1);
    w->write(data);
    return record;
}

TEST(ItemStream, MonoItemBecomesStereoWithItsZoneGains) {
    test::TempDir dir("itemstream");
    const std::string record = writeWavItem(dir, "ann", 22050, 1, 2000);
    // Level 2 with volumes -4 and 0 gives gains of -6 and -2 dB, the values the loop below
    // expects.
    const ZoneGains g = zoneGains(2, -4, 0, true, 0xFFFF, 0);
    SourceRef s = makeItemStream(record, g.left, g.right);
    ASSERT_TRUE(s->ok());
    ASSERT_EQ(s->channels(), 2);
    EXPECT_EQ(s->sampleRate(), 22050);
    EXPECT_EQ(s->length(), 2000);
    const auto frames = readFrames(*s, 2000);
    for (int f = 0; f < 2000; ++f) {
        // Both sides derive from the same mono sample and differ just by gain, so the exact
        // fixed-point product can be compared.
        ASSERT_EQ(frames[size_t(2 * f)], mulQ24((f + 1) * 16, dbGain(-6)));
        ASSERT_EQ(frames[size_t(2 * f + 1)], mulQ24((f + 1) * 16, dbGain(-2)));
    }
    // Converted for the device mix: 44100 Hz stereo, twice the frames.
    SourceRef mix = resampleTo(makeItemStream(record, g.left, g.right), 44100);
    EXPECT_EQ(mix->sampleRate(), 44100);
    EXPECT_EQ(mix->channels(), 2);
    EXPECT_EQ(mix->length(), 4000);
}

TEST(ItemStream, SilencedZoneAndMissingAudio) {
    test::TempDir dir("itemstream");
    const std::string record = writeWavItem(dir, "stereo", 44100, 2, 100);
    const ZoneGains g = zoneGains(0, 0, 0, true, 0xFFFB, 1); // zone 3 is device 1's left
    SourceRef s = makeItemStream(record, g.left, g.right);
    const auto frames = readFrames(*s, 100);
    for (int f = 0; f < 100; ++f) {
        ASSERT_EQ(frames[size_t(2 * f)], 0);
        // A right gain of 0 dB is exact unity, so the second channel's samples, written as (f + 1)
        // * 32, come back unchanged.
        ASSERT_EQ(frames[size_t(2 * f + 1)], (f + 1) * 32);
    }
    SourceRef missing = makeItemStream(dir.file("nothing.raf"), 0, 0);
    EXPECT_EQ(missing->status(), SourceStatus::notOpened);
    // An empty record path is told apart from a missing item: it yields a placeholder, not a
    // failure to open.
    EXPECT_EQ(makeItemStream("", 0, 0)->status(), SourceStatus::placeholder);
}

TEST(ItemStream, MoreThanTwoChannelsKeepTheFirstTwo) {
    test::TempDir dir("itemstream");
    // Channels three and four hold multiples of 48 and 64, so mixing them in or picking the wrong
    // pair would break the values below.
    const std::string record = writeWavItem(dir, "quad", 44100, 4, 50);
    SourceRef s = makeItemStream(record, 0, 0);
    ASSERT_EQ(s->channels(), 2);
    const auto frames = readFrames(*s, 50);
    for (int f = 0; f < 50; ++f) {
        ASSERT_EQ(frames[size_t(2 * f)], (f + 1) * 16);
        ASSERT_EQ(frames[size_t(2 * f + 1)], (f + 1) * 32);
    }
}

TEST(ItemStream, TemporaryFileGoesWithItsStream) {
    test::TempDir dir("itemstream");
    const std::string path = dir.file("remote.aud");
    {
        // The inner scope closes the file, so all samples are on disk before a stream opens it.
        // There is no header, just 16-bit mono samples.
        std::ofstream raw(path, std::ios::binary);
        for (int i = 0; i < 1000; ++i) {
            const int16_t v = int16_t(i - 500);
            raw.write(reinterpret_cast<const char*>(&v), 2);
        }
    }
    {
        SourceRef s = resampleTo(makeTempStream(path, -127, 0), 44100);
        ASSERT_TRUE(s->ok());
        EXPECT_EQ(s->channels(), 2);
        // 1000 frames become 2000 at 44100 Hz, so the headerless data is taken as 22050 Hz.
        EXPECT_EQ(s->length(), 2000);
        SourceRef raw = makeTempStream(path, -127, 0);
        const auto frames = readFrames(*raw, 1000);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(frames[size_t(2 * i)], 0);
            // A 16-bit value is scaled by 16 on reading, so the samples run from -8000 to 7984.
            ASSERT_EQ(frames[size_t(2 * i + 1)], (i - 500) * 16);
        }
        // Order matters: the first stream has to be open before this release removes the file.
        // When that stream goes in turn, it finds the file already deleted.
        raw.reset();
        // One stream is gone with the file; the other was opened first and still reads.
        EXPECT_FALSE(std::filesystem::exists(path));
        readFrames(*s, 2000);
    }
    EXPECT_EQ(makeTempStream(path, 0, 0)->status(), SourceStatus::notOpened);
}

} // namespace
} // namespace kav
