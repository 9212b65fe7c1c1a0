/*
 * Decodes the header, the list and the audio block headers of a packed announcement file from
 * bytes the caller already holds, keeping no state between calls. The header's version has to be
 * handed on to the list parser, because its entries differ by one byte between versions. The
 * version test and the checksum are separate calls, and the list parser runs neither.
 */
#include "delivery/packs/AnnouncementPackFormat.h"

#include "core/LittleEndianReader.h"

namespace kav {

std::optional<AnnouncementPackHeader> parseAnnouncementPackHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < kAnnHeaderBytes) return std::nullopt;
    LittleEndianReader r(bytes.first(kAnnHeaderBytes));
    AnnouncementPackHeader h;
    h.version = r.u32();
    h.listLength = r.u32();
    // Skipping eight bytes puts the flags at offset 16 and the checksum at offset 20, which ends
    // the 22 bytes.
    r.skip(8);
    h.flags = r.u32();
    h.listChecksum = r.u16();
    return h;
}

bool isKnownAnnouncementPack(const AnnouncementPackHeader& header) {
    return header.version <= kAnnMaxVersion && (header.flags & ~kAnnAllowedFlags) == 0;
}

uint16_t announcementListChecksum(std::span<const uint8_t> list) {
    uint32_t sum = kAnnListChecksumStart;
    for (uint8_t b : list) sum += b;
    return uint16_t(sum);
}

std::optional<std::vector<AnnouncementPackEntry>>
parseAnnouncementList(std::span<const uint8_t> list, uint32_t version) {
    LittleEndianReader r(list);
    const uint8_t count = r.u8();
    std::vector<AnnouncementPackEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count && r.ok(); ++i) {
        AnnouncementPackEntry e;
        const uint8_t nameLength = r.u8();
        std::span<const std::byte> name = r.bytes(nameLength);
        e.name.assign(reinterpret_cast<const char*>(name.data()), name.size());
        e.id = r.u32();
        e.sampleCount = r.u32();
        e.flags1 = r.u8();
        // A version 0 entry has no such byte; reading one would shift every field after it.
        e.flags2 = version >= 1 ? r.u8() : 0;
        if (e.flags1 & kAnnHasCommence) e.commence = r.u32();
        if (e.flags1 & kAnnHasExpire) e.expire = r.u32();
        if (e.flags1 & kAnnHasTimes) {
            e.timeStart = r.u32();
            e.timeEnd = r.u32();
        }
        if (e.flags1 & kAnnHasDays) e.daysOfWeek = r.u8() & 0x7F;
        if (e.flags1 & kAnnHasAutoplay) {
            const uint8_t k = r.u8();
            for (int t = 0; t < k && r.ok(); ++t) e.autoplayTimes.push_back(r.u32());
        }
        // The sequence word is stored before the script although its bit is the higher one, so
        // these reads cannot follow bit order.
        if (e.flags1 & kAnnHasSequence) e.sequenceWord = r.u16();
        if (e.flags1 & kAnnHasScript) {
            const uint16_t t = r.u16();
            std::span<const std::byte> text = r.bytes(t);
            e.script.assign(reinterpret_cast<const char*>(text.data()), text.size());
        }
        entries.push_back(std::move(e));
    }
    // One short read drops the whole list, so a caller gets no half-filled entry.
    if (!r.ok()) return std::nullopt;
    return entries;
}

AnnouncementBlockHeader
parseAnnouncementBlockHeader(std::span<const uint8_t, kAnnBlockHeaderBytes> bytes) {
    LittleEndianReader r{std::span<const uint8_t>(bytes)};
    AnnouncementBlockHeader h;
    h.id = r.u32();
    const int32_t count = r.i32();
    h.twelveBit = count < 0;
    // A count of -5 gives 5 samples in 12-bit mode. Widening comes before negating because
    // -2147483648 has no positive counterpart in 32 bits.
    h.samples = h.twelveBit ? -int64_t(count) : int64_t(count);
    return h;
}

} // namespace kav
