/*
 * Parses a READ TOC reply into start addresses and data flags; track lengths follow as the gap
 * between neighbouring addresses.
 */
#include "create/CdToc.h"

#include <algorithm>
#include <cstdint>

namespace kav {

int32_t CdToc::trackSectors(int i) const {
    if (i < 0 || i >= tracks()) return 0;
    // Addresses come from the drive: a disc of nonsense must not overflow.
    const int64_t d = int64_t(lba[size_t(i) + 1]) - lba[size_t(i)];
    return int32_t(std::clamp<int64_t>(d, 0, INT32_MAX));
}

int CdToc::trackSeconds(int i) const {
    return trackSectors(i) / 75;
}

CdTocResult parseCdToc(std::span<const uint8_t> reply) {
    CdTocResult r;
    if (reply.size() < 12) {
        r.error = CdTocError::tooShort;
        return r;
    }
    const int length = reply[0] << 8 | reply[1];
    if (size_t(length) + 2 > reply.size()) {
        r.error = CdTocError::truncated;
        return r;
    }
    // Of the length, 2 bytes are the rest of the header and 8 the lead-out: 26 gives (26 - 10) / 8
    // = 2 tracks. The loop then reads three descriptors, ending at byte 28, exactly the 26 + 2
    // checked above.
    const int n = std::min((length - 10) / 8, kMaxCdTracks);
    if (length < 10 + 8 || n < 1) {
        r.error = CdTocError::noTracks;
        return r;
    }
    CdToc toc;
    toc.lba.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const std::span<const uint8_t> d = reply.subspan(4 + size_t(i) * 8, 8);
        toc.lba.push_back(int32_t(uint32_t(d[4]) << 24 | uint32_t(d[5]) << 16 |
                                  uint32_t(d[6]) << 8 | d[7]));
        // The lead-out adds an address but no flag, so data has one entry less than lba.
        if (i < n) toc.data.push_back((d[1] & 0x04) != 0);
    }
    r.toc = std::move(toc);
    return r;
}

} // namespace kav
