/*
 * Finds the format and the sample data of a WAV file by walking its chunks. readWavHeader first
 * looks for the RIFF form, then steps from chunk to chunk until it meets "data" after a valid "fmt
 * ", which parseFmt decodes. Reads go to explicit offsets, and one that comes up short ends the
 * search with badFormat.
 */
#include "audio/WavHeader.h"

#include <algorithm>
#include <cstring>

namespace kav {
namespace {

bool readAt(platform::File& file, int64_t offset, void* out, size_t bytes) {
    std::span<std::byte> span(static_cast<std::byte*>(out), bytes);
    return file.readAt(offset, span) == int64_t(bytes);
}

bool isId(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}
// Sizes of 2^31 and above come out negative, which lets the callers reject them with a plain
// comparison.
int64_t signedSize(const uint8_t* p) {
    return int32_t(readLe32(p));
}
// Chunks start on even offsets, so a 25-byte body takes up 26 bytes.
int64_t roundEven(int64_t size) {
    return (size + 1) & ~int64_t(1);
}

// Needs at least 16 bytes in b, which the caller checks. Fields of f are filled in before the
// limits are tested, so after badFormat they may hold a mix of old and new values.
SourceStatus parseFmt(const std::vector<uint8_t>& b, WavFormat& f) {
    f.formatTag = readLe16(&b[0]);
    int channels = readLe16(&b[2]);
    uint32_t rate = readLe32(&b[4]);
    f.avgBytesPerSec = readLe32(&b[8]);
    f.blockAlign = readLe16(&b[12]);
    f.bitsPerSample = readLe16(&b[14]);
    // A 16-byte chunk has no extra-size field: it counts as 0.
    f.extra.clear();
    if (b.size() >= 18) {
        // The declared extra size is cut to the bytes the chunk has: a 20-byte chunk yields at
        // most 2.
        size_t extraSize = std::min<size_t>(readLe16(&b[16]), b.size() - 18);
        f.extra.assign(b.begin() + 18, b.begin() + 18 + ptrdiff_t(extraSize));
    }
    if (channels < 1 || channels > 255 || rate < 1 || rate > uint32_t(kWavMaxRate))
        return SourceStatus::badFormat;
    f.channels = channels;
    f.sampleRate = int32_t(rate);
    return SourceStatus::ok;
}

} // namespace

SourceStatus readWavHeader(platform::File& file, WavHeader& header) {
    uint8_t h[12];
    int64_t offset = 0;
    // Anything may come before the RIFF form; each such chunk is skipped whole.
    for (;;) {
        if (!readAt(file, offset, h, 12)) return SourceStatus::badFormat;
        if (isId(h, "RIFF") && isId(h + 8, "WAVE")) break;
        int64_t size = roundEven(signedSize(h + 4));
        // Rejects negative sizes too, so the offset moves forward on each pass and the loop ends
        // at the latest when a read runs past the file.
        if (size <= 4) return SourceStatus::badFormat;
        offset += 8 + size;
    }
    offset += 12;

    bool haveFmt = false;
    for (;;) {
        if (!readAt(file, offset, h, 8)) return SourceStatus::badFormat;
        int64_t size = signedSize(h + 4);
        // This test comes before the check for negative sizes because an unfinished 0xFFFFFFFF
        // reads as -1 there. A "data" chunk ahead of "fmt " is skipped like an unknown one.
        if (haveFmt && isId(h, "data")) {
            int64_t declared = readLe32(h + 4);
            header.dataStart = offset + 8;
            // A writer that never finished leaves 0xFFFFFFFF here; the data is what the
            // file holds.
            int64_t held = std::max<int64_t>(file.size() - header.dataStart, 0);
            // With dataStart 46 in a 1046-byte file, a declared 0xFFFFFFFF becomes 1000.
            header.dataBytes = std::min(declared, held);
            return SourceStatus::ok;
        }
        if (size < 0) return SourceStatus::badFormat;
        // The first "fmt " chunk counts; later ones are skipped.
        if (!haveFmt && isId(h, "fmt ")) {
            if (size < 16 || size > 8192) return SourceStatus::badFormat;
            std::vector<uint8_t> body(static_cast<size_t>(size));
            if (!readAt(file, offset + 8, body.data(), body.size())) return SourceStatus::badFormat;
            SourceStatus s = parseFmt(body, header.format);
            if (s != SourceStatus::ok) return s;
            haveFmt = true;
        }
        offset += 8 + roundEven(size);
    }
}

} // namespace kav
