/*
 * Finds the format and the data of a WAV file by walking its chunks, and builds the header for
 * 16-bit PCM. Reading first skips to the RIFF form, then steps from chunk to chunk until a "data"
 * chunk follows a usable "fmt " chunk. Each step reads at an explicit offset, and a short read
 * ends the search with badFormat. The caller's header is filled along the way, so its contents
 * count only when the result is ok.
 */
#include "audio/WavHeader.h"

#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kav {
namespace {

constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kFormHeaderBytes = 12; // "RIFF", its size, "WAVE"

// A chunk's id and size; the size is also read as signed, as a negative one is refused.
struct ChunkHeader {
    std::span<const std::byte> id;
    uint32_t size = 0;
    // Sizes from 0x80000000 up come out negative: 0xFFFFFFFF is -1.
    int64_t signedSize() const { return int32_t(size); }
    bool is(std::string_view tag) const { return LittleEndianReader(id).tagIs(tag); }
};

ChunkHeader chunkHeader(LittleEndianReader& r) {
    ChunkHeader c;
    c.id = r.bytes(4);
    c.size = r.u32();
    return c;
}

// Chunk bodies are padded to an even length that their size field does not show: 5 takes 6 bytes
// in the file, 6 takes 6.
int64_t roundEven(int64_t size) {
    return (size + 1) & ~int64_t(1);
}

SourceStatus parseFmt(std::span<const uint8_t> body, WavFormat& f) {
    LittleEndianReader r(body);
    f.formatTag = r.u16();
    const int channels = r.u16();
    const uint32_t rate = r.u32();
    f.avgBytesPerSec = r.u32();
    f.blockAlign = r.u16();
    f.bitsPerSample = r.u16();
    // One check covers all the reads above, so a body too short for any of the fields is refused
    // here.
    if (!r.ok()) return SourceStatus::badFormat;
    // A 16-byte chunk has no extra-size field: it counts as 0.
    f.extra.clear();
    if (r.remaining() >= 2) {
        // The declared extra size is cut to the bytes present, so a chunk that claims 100 but has
        // 10 left yields 10.
        const size_t extraSize = std::min<size_t>(r.u16(), r.remaining());
        const std::span<const uint8_t> extra = body.subspan(r.offset(), extraSize);
        f.extra.assign(extra.begin(), extra.end());
    }
    // The limits are checked on the raw values before channels and sampleRate are stored; the rate
    // is compared unsigned, so a huge one cannot turn negative and slip through.
    if (channels < 1 || channels > 255 || rate < 1 || rate > uint32_t(kWavMaxRate))
        return SourceStatus::badFormat;
    f.channels = channels;
    f.sampleRate = int32_t(rate);
    return SourceStatus::ok;
}

} // namespace

SourceStatus readWavHeader(platform::File& file, WavHeader& header) {
    int64_t offset = 0;
    // Anything may come before the RIFF form; each such chunk is skipped whole.
    for (;;) {
        std::array<std::byte, kFormHeaderBytes> raw;
        if (file.readAt(offset, raw) != int64_t(raw.size())) return SourceStatus::badFormat;
        LittleEndianReader r(raw);
        const ChunkHeader chunk = chunkHeader(r);
        if (chunk.is("RIFF") && r.tagIs("WAVE")) break;
        const int64_t size = roundEven(chunk.signedSize());
        // Refuses negative sizes as well, so every pass moves the offset forward by at least 14
        // bytes and the loop ends at the end of the file.
        if (size <= 4) return SourceStatus::badFormat;
        offset += int64_t(kChunkHeaderBytes) + size;
    }
    offset += int64_t(kFormHeaderBytes);

    bool haveFmt = false;
    for (;;) {
        std::array<std::byte, kChunkHeaderBytes> raw;
        if (file.readAt(offset, raw) != int64_t(raw.size())) return SourceStatus::badFormat;
        LittleEndianReader r(raw);
        const ChunkHeader chunk = chunkHeader(r);
        const int64_t size = chunk.signedSize();
        const int64_t bodyAt = offset + int64_t(kChunkHeaderBytes);
        // This test comes before the refusal of negative sizes, since the size of an unfinished
        // file reads as -1. A "data" chunk met before "fmt " is stepped over like any other.
        if (haveFmt && chunk.is("data")) {
            header.dataStart = bodyAt;
            // A writer that never finished leaves 0xFFFFFFFF here; the data is what the
            // file holds.
            const int64_t held = std::max<int64_t>(file.size() - header.dataStart, 0);
            // Here the unsigned size is used: 0xFFFFFFFF becomes 4294967295, and the smaller of it
            // and the bytes held wins.
            header.dataBytes = std::min(int64_t(chunk.size), held);
            return SourceStatus::ok;
        }
        if (size < 0) return SourceStatus::badFormat;
        // Only the first "fmt " chunk is parsed; a later one is skipped.
        if (!haveFmt && chunk.is("fmt ")) {
            if (size < 16 || size > 8192) return SourceStatus::badFormat;
            std::vector<uint8_t> body(static_cast<size_t>(size));
            if (file.readAt(bodyAt, std::as_writable_bytes(std::span(body))) != size)
                return SourceStatus::badFormat;
            const SourceStatus s = parseFmt(body, header.format);
            if (s != SourceStatus::ok) return s;
            haveFmt = true;
        }
        offset = bodyAt + roundEven(size);
    }
}

bool writeWavPcm16Header(std::span<std::byte> out, WavPcmHeaderForm form, int32_t sampleRate,
                         int channels, uint32_t dataBytes) {
    const size_t headerBytes = wavPcmHeaderBytes(form);
    if (out.size() < headerBytes) return false;
    const bool extraSize = form == WavPcmHeaderForm::withExtraSize;
    const uint32_t blockBytes = uint32_t(channels) * 2;
    // With 1000 data bytes the 46-byte form gives 1038 and the plain form 1036. The unknown size
    // is passed through, as adding to it would wrap.
    const uint32_t riffBytes =
        dataBytes == kWavSizeUnknown ? kWavSizeUnknown : dataBytes + uint32_t(headerBytes - 8);
    LittleEndianWriter w(out.first(headerBytes));
    w.chars("RIFF");
    w.u32(riffBytes);
    w.chars("WAVEfmt ");
    w.u32(extraSize ? 18 : 16);
    w.u16(1); // PCM
    w.u16(uint16_t(channels));
    w.u32(uint32_t(sampleRate));
    w.u32(uint32_t(sampleRate) * blockBytes);
    w.u16(uint16_t(blockBytes));
    w.u16(16);
    if (extraSize) w.u16(0);
    w.chars("data");
    w.u32(dataBytes);
    return w.ok();
}

} // namespace kav
