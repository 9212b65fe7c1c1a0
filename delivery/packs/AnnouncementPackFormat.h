#pragma once
// The packed announcement file (".ann", ".wef"): a 22-byte header, the announcement list
// with the scheduling attributes and scripts of the supplier's announcements, then their
// audio as coded blocks. All numbers little-endian.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kav {

inline constexpr size_t kAnnHeaderBytes = 22;
inline constexpr uint32_t kAnnMaxVersion = 1;
inline constexpr uint32_t kAnnMaxListBytes = 65536;
inline constexpr uint32_t kAnnListPresent = 4; // header flag: apply the list
inline constexpr uint32_t kAnnAllowedFlags = 4 | 8;
inline constexpr uint16_t kAnnListChecksumStart = 0x042A;
inline constexpr size_t kAnnBlockHeaderBytes = 12;
inline constexpr uint8_t kAnnBlockChecksumStart = 0x7D;

struct AnnouncementPackHeader {
    uint32_t version = 0;
    uint32_t listLength = 0;
    uint32_t flags = 0;
    uint16_t listChecksum = 0;
};
// Nothing when fewer than 22 bytes are given.
std::optional<AnnouncementPackHeader> parseAnnouncementPackHeader(std::span<const uint8_t> bytes);
// Version 0 or 1 and no flag but bits 2 and 3.
bool isKnownAnnouncementPack(const AnnouncementPackHeader& header);
// (1066 + the sum of the bytes) modulo 65536.
uint16_t announcementListChecksum(std::span<const uint8_t> list);

// Bits of an entry's flags1: which optional fields follow.
inline constexpr uint8_t kAnnHasCommence = 1 << 0;
inline constexpr uint8_t kAnnHasExpire = 1 << 1;
inline constexpr uint8_t kAnnHasTimes = 1 << 2;
inline constexpr uint8_t kAnnHasDays = 1 << 3;
inline constexpr uint8_t kAnnHasAutoplay = 1 << 5;
inline constexpr uint8_t kAnnHasScript = 1 << 6;
inline constexpr uint8_t kAnnHasSequence = 1 << 7;
// Bits of flags2.
inline constexpr uint8_t kAnnConfirmPlay = 1 << 0;
inline constexpr uint8_t kAnnNotManual = 1 << 1;

struct AnnouncementPackEntry {
    std::string name; // the record's name in the Announcements folder, no extension
    uint32_t id = 0;
    uint32_t sampleCount = 0;
    uint8_t flags1 = 0;
    uint8_t flags2 = 0;
    uint32_t commence = 0; // date values; 0 when absent
    uint32_t expire = 0;
    uint32_t timeStart = 0;
    uint32_t timeEnd = 86400;
    uint8_t daysOfWeek = 127;
    std::vector<uint32_t> autoplayTimes;
    uint16_t sequenceWord = 0;
    std::string script;
};

// The entries of the list. Nothing when an entry runs past the list's end.
std::optional<std::vector<AnnouncementPackEntry>>
parseAnnouncementList(std::span<const uint8_t> list, uint32_t version);

// A block's sample count field: n = the value (8-bit mode) when 0 or above, minus it
// (12-bit mode) when below.
struct AnnouncementBlockHeader {
    uint32_t id = 0;
    int64_t samples = 0;
    bool twelveBit = false;
};
AnnouncementBlockHeader
parseAnnouncementBlockHeader(std::span<const uint8_t, kAnnBlockHeaderBytes> bytes);

} // namespace kav
