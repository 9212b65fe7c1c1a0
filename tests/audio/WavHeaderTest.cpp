// The header writer of the PCM files the system makes, against headers built field by
// field, and read back by the header reader.
#include "AudioFixtures.h"

#include "audio/WavHeader.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <array>

namespace kav {
namespace {

using namespace kav::test;

// The buffer has the size of the longer form and is filled with 0x55 first, so the plain form
// comes back as 44 header bytes followed by two untouched 0x55 bytes. Callers must allow for that
// tail.
Bytes written(WavPcmHeaderForm form, int32_t rate, int channels, uint32_t dataBytes) {
    std::array<std::byte, kWavPcmHeaderWithExtraSizeBytes> out;
    out.fill(std::byte{0x55});
    EXPECT_TRUE(writeWavPcm16Header(out, form, rate, channels, dataBytes));
    Bytes b;
    for (std::byte x : out) b.push_back(uint8_t(x));
    return b;
}

TEST(WavHeader, WritesBothFormsOfThePcmHeader) {
    struct Case {
        WavPcmHeaderForm form;
        int32_t rate;
        int channels;
        uint32_t dataBytes;
    } cases[] = {
        {WavPcmHeaderForm::plain, 44100, 2, 0},
        {WavPcmHeaderForm::plain, 16000, 1, 3200},
        {WavPcmHeaderForm::plain, 48000, 8, 0xFFFFFF00u},
        {WavPcmHeaderForm::withExtraSize, 22050, 2, 40},
        {WavPcmHeaderForm::withExtraSize, 8000, 1, 0},
    };
    for (const Case& c : cases) {
        const bool extraSize = c.form == WavPcmHeaderForm::withExtraSize;
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) +
                     (extraSize ? " channels, 46 bytes" : " channels, 44 bytes"));
        Fmt f;
        f.rate = uint32_t(c.rate);
        f.channels = c.channels;
        // The short format chunk has 16 bytes and the other 18, which is the whole difference
        // between 44 and 46 bytes.
        f.shortChunk = !extraSize;
        Bytes want = riff({chunk("fmt ", fmtBody(f))});
        // The data chunk's header, its size as given, and the RIFF size counting the data.
        append(want, {'d', 'a', 't', 'a'});
        putLe32(want, c.dataBytes);
        // The size from riff() covers the format chunk alone, so the 8 bytes of the data chunk's
        // header and the data are added. For the plain form with 3200 bytes that is 28 + 8 + 3200
        // = 3236. The largest case, 0xFFFFFF00, gives 0xFFFFFF24 and still fits 32 bits.
        const uint32_t riffSize = le32At(want, 4) + 8 + c.dataBytes;
        want[4] = uint8_t(riffSize);
        want[5] = uint8_t(riffSize >> 8);
        want[6] = uint8_t(riffSize >> 16);
        want[7] = uint8_t(riffSize >> 24);
        // Must come before the resize below, which would hide a wrong length.
        ASSERT_EQ(want.size(), wavPcmHeaderBytes(c.form));

        Bytes got = written(c.form, c.rate, c.channels, c.dataBytes);
        // Nothing past the header is touched.
        want.resize(kWavPcmHeaderWithExtraSizeBytes, 0x55);
        EXPECT_EQ(got, want);
    }
}

TEST(WavHeader, AnUnfinishedFileHasBothSizesUnknownAndReadsAsWhatItHolds) {
    for (WavPcmHeaderForm form : {WavPcmHeaderForm::plain, WavPcmHeaderForm::withExtraSize}) {
        const size_t bytes = wavPcmHeaderBytes(form);
        Bytes h = written(form, 44100, 2, kWavSizeUnknown);
        // The marker goes in as it is; the header's own bytes are not added to it, which would
        // wrap the 32-bit field.
        EXPECT_EQ(le32At(h, 4), kWavSizeUnknown);
        // The data size is the last field in both forms, at offset 40 or 42.
        EXPECT_EQ(le32At(h, bytes - 4), kWavSizeUnknown);

        TempDir dir("wavheader");
        // Cuts the 0x55 tail off the plain form, so that the samples follow the header directly.
        h.resize(bytes);
        append(h, Bytes(400, 0x10)); // 100 frames
        writeFile(dir.file("a.wav"), h);
        platform::File file = platform::File::open(dir.file("a.wav"), platform::File::Mode::read);
        WavHeader header;
        ASSERT_EQ(readWavHeader(file, header), SourceStatus::ok);
        EXPECT_EQ(header.dataStart, int64_t(bytes));
        // With the size unknown, the reader counts what lies between the header and the end of the
        // file.
        EXPECT_EQ(header.dataBytes, 400);
        EXPECT_EQ(header.format.formatTag, wavTag::pcm);
        EXPECT_EQ(header.format.channels, 2);
        EXPECT_EQ(header.format.sampleRate, 44100);
        EXPECT_EQ(header.format.blockAlign, 4);
        EXPECT_EQ(header.format.bitsPerSample, 16);
        // Holds for the longer form too, since its extra-size field is zero.
        EXPECT_TRUE(header.format.extra.empty());
    }
}

TEST(WavHeader, ABufferTooShortGetsNothing) {
    for (WavPcmHeaderForm form : {WavPcmHeaderForm::plain, WavPcmHeaderForm::withExtraSize}) {
        std::array<std::byte, kWavPcmHeaderWithExtraSizeBytes> out;
        out.fill(std::byte{0x55});
        const size_t bytes = wavPcmHeaderBytes(form);
        // One byte short of the form's own size, so 43 or 45 bytes.
        EXPECT_FALSE(writeWavPcm16Header(std::span(out).first(bytes - 1), form, 44100, 2, 0));
        // Checks the bytes inside the span as well: a refused call leaves no partial header
        // behind.
        for (std::byte x : out) EXPECT_EQ(x, std::byte{0x55});
    }
}

} // namespace
} // namespace kav
