#pragma once
// Files the audio tests make for themselves: a temporary folder, WAV files built chunk by
// chunk, and helpers to read a source whole.
#include "audio/AudioSource.h"
#include "audio/SourceRef.h"
#include "tests/core/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace kav::test {

using Bytes = std::vector<uint8_t>;

using TempDir = TempFolder;

inline void putLe16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void putLe32(Bytes& b, uint32_t v) {
    putLe16(b, v);
    putLe16(b, v >> 16);
}
// The fields of a file the code under test wrote, read apart from its own reader. A test
// that reads past the end fails there.
inline uint32_t le16At(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) std::abort();
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}
inline uint32_t le32At(const Bytes& b, size_t at) {
    return le16At(b, at) | le16At(b, at + 2) << 16;
}
inline void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

inline Bytes chunk(std::string_view id, const Bytes& body, int64_t sizeField = -1) {
    Bytes b(id.begin(), id.end());
    putLe32(b, sizeField >= 0 ? uint32_t(sizeField) : uint32_t(body.size()));
    append(b, body);
    if (body.size() % 2) b.push_back(0);
    return b;
}

struct Fmt {
    uint16_t tag = 1;
    int channels = 1;
    uint32_t rate = 44100;
    int bits = 16;
    int blockAlign = -1;     // -1: channels * bits / 8
    int64_t avgBytes = -1;   // -1: rate * blockAlign
    Bytes extra;             // after the extra-size field
    bool shortChunk = false; // a 16-byte chunk without the extra-size field
};

inline Bytes fmtBody(const Fmt& f) {
    int align = f.blockAlign >= 0 ? f.blockAlign : f.channels * ((f.bits + 7) / 8);
    Bytes b;
    putLe16(b, f.tag);
    putLe16(b, uint32_t(f.channels));
    putLe32(b, f.rate);
    putLe32(b, f.avgBytes >= 0 ? uint32_t(f.avgBytes) : f.rate * uint32_t(align));
    putLe16(b, uint32_t(align));
    putLe16(b, uint32_t(f.bits));
    if (!f.shortChunk) {
        putLe16(b, uint32_t(f.extra.size()));
        append(b, f.extra);
    }
    return b;
}

// "RIFF" size "WAVE" and the chunks given.
inline Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) append(body, c);
    return chunk("RIFF", body);
}

inline Bytes wav(const Fmt& f, const Bytes& data) {
    return riff({chunk("fmt ", fmtBody(f)), chunk("data", data)});
}

inline Bytes pcm16(const std::vector<int16_t>& values) {
    Bytes b;
    for (int16_t v : values) putLe16(b, uint16_t(v));
    return b;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads `frames` frames in pieces of at most `piece` frames.
inline std::vector<Sample> readFrames(AudioSource& s, int64_t frames, int64_t piece = 8192) {
    std::vector<Sample> out(size_t(frames) * size_t(s.channels()));
    for (int64_t done = 0; done < frames;) {
        int64_t n = std::min(piece, frames - done);
        s.read(std::span<Sample>(out.data() + done * s.channels(), size_t(n * s.channels())));
        done += n;
    }
    return out;
}

// Reads until the end of the stream is known (the position passes the length).
inline std::vector<Sample> readToEnd(AudioSource& s) {
    std::vector<Sample> out;
    std::vector<Sample> block(size_t(4096) * size_t(s.channels()));
    for (;;) {
        int64_t at = s.position();
        if (at >= s.length()) break;
        s.read(block);
        int64_t valid = std::clamp<int64_t>(s.length() - at, 0, 4096);
        out.insert(out.end(), block.begin(), block.begin() + valid * s.channels());
    }
    return out;
}

inline bool haveSox() {
    return std::system("sox --version >/dev/null 2>&1") == 0;
}

} // namespace kav::test
