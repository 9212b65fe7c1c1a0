#pragma once
// Disc images for the file-backed drive: a READ TOC reply built from start addresses, and
// raw sectors whose every sample is known.
#include "platform/CdDrive.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kav::test {

// The reply to READ TOC format 0: header, one descriptor per track (audio, control 0)
// and the lead-out; `dataTracks` marks tracks as data (control 4).
inline std::vector<uint8_t> tocReply(const std::vector<int32_t>& lba, uint32_t dataTracks = 0) {
    const int n = int(lba.size()) - 1;
    std::vector<uint8_t> b(4 + lba.size() * 8, 0);
    const int length = int(b.size()) - 2;
    b[0] = uint8_t(length >> 8);
    b[1] = uint8_t(length);
    b[2] = 1;
    b[3] = uint8_t(n);
    for (size_t i = 0; i < lba.size(); ++i) {
        uint8_t* d = &b[4 + i * 8];
        d[1] = uint8_t(0x10 | (i < 32 && ((dataTracks >> i) & 1) ? 0x04 : 0));
        d[2] = i + 1 == lba.size() ? 0xAA : uint8_t(i + 1);
        const auto a = uint32_t(lba[i]);
        d[4] = uint8_t(a >> 24), d[5] = uint8_t(a >> 16), d[6] = uint8_t(a >> 8), d[7] = uint8_t(a);
    }
    return b;
}

// The 16-bit value of frame `f` (counted from LBA 0), channel `c`.
inline int16_t discSample(int64_t f, int c) {
    return int16_t((f * 13 + c * 5000) % 30000 - 15000);
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// "<prefix>.toc" and "<prefix>.raw" with `sectors` sectors of discSample.
inline std::string writeDisc(const std::string& prefix, const std::vector<int32_t>& lba,
                             int64_t sectors, uint32_t dataTracks = 0) {
    writeBytes(prefix + ".toc", tocReply(lba, dataTracks));
    std::vector<uint8_t> raw(size_t(sectors) * platform::kCdSectorBytes);
    for (int64_t f = 0; f < sectors * platform::kCdFramesPerSector; ++f)
        for (int c = 0; c < 2; ++c) {
            const auto v = uint16_t(discSample(f, c));
            raw[size_t(f) * 4 + size_t(c) * 2] = uint8_t(v);
            raw[size_t(f) * 4 + size_t(c) * 2 + 1] = uint8_t(v >> 8);
        }
    writeBytes(prefix + ".raw", raw);
    return prefix + ".toc";
}

} // namespace kav::test
