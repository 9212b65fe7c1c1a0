#pragma once
// The table of contents of an audio disc, from the READ TOC reply (format 0, LBA form):
// a 4-byte header whose first two bytes give the length of what follows, then one 8-byte
// descriptor per track and one for the lead-out, each with the start address at byte 4.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kav {

inline constexpr int kMaxCdTracks = 255;

struct CdToc {
    // tracks() + 1 start addresses, the last one the lead-out.
    std::vector<int32_t> lba;
    // Per track: the control nibble says data, not audio.
    std::vector<bool> data;

    int tracks() const { return lba.empty() ? 0 : int(lba.size()) - 1; }
    // Track i (0-based) in seconds: its sectors / 75, 0 when negative.
    int trackSeconds(int i) const;
    int32_t trackSectors(int i) const;
};

enum class CdTocError : uint8_t {
    none,
    tooShort,  // fewer bytes than a header and a lead-out
    truncated, // the header claims more bytes than the drive returned
    noTracks,  // a length that leaves no track
};

struct CdTocResult {
    std::optional<CdToc> toc;
    CdTocError error = CdTocError::none;
};

// Reads the reply. The track count comes from the header's length, n = (L - 10) / 8, at
// most 255; the descriptors read are bounded by the bytes the drive actually returned,
// so a length beyond them is refused rather than read past.
CdTocResult parseCdToc(std::span<const uint8_t> reply);

} // namespace kav
