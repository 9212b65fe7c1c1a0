/*
 * Checks the path from the raw bytes of a table of contents to a parsed CdToc, and from there to
 * the track list, the disc id and the query line. Replies come from tocReply and are then damaged
 * by hand, so a test controls the difference between the length a reply claims and the bytes it
 * has. The last tests compare drive command blocks byte by byte and decode sense data.
 */
#include "create/CdInfo.h"
#include "create/CdJobs.h"
#include "create/CdToc.h"
#include "create/DiscId.h"

#include "CdFixtures.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Three tracks of 15000 sectors, then the lead-out. At 75 sectors a second a track lasts 200
// seconds.
const std::vector<int32_t> kThreeTracks = {0, 15000, 30000, 45000};

TEST(CdTocTest, ReadsStartsAndLengthsOfAReply) {
    // Bit 2 of the mask marks the third track as data.
    CdTocResult r = parseCdToc(test::tocReply(kThreeTracks, 0b100));
    ASSERT_TRUE(r.toc);
    EXPECT_EQ(r.toc->tracks(), 3);
    EXPECT_EQ(r.toc->lba, kThreeTracks);
    EXPECT_EQ(r.toc->trackSeconds(0), 200);
    EXPECT_EQ(r.toc->data, (std::vector<bool>{false, false, true}));
    CdInfo info = CdInfo::fromToc(*r.toc, 1);
    ASSERT_EQ(info.tracks.size(), 3u);
    EXPECT_EQ(info.tracks[1].title, "Track 02");
    EXPECT_EQ(info.tracks[2].startLba, 30000);
    EXPECT_EQ(info.tracks[2].endLba, 45000);
}

TEST(CdTocTest, BadRepliesAreRefused) {
    std::vector<uint8_t> ok = test::tocReply(kThreeTracks);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        CdTocError error;
    };
    std::vector<uint8_t> claimsMore = ok;
    // The reply has 36 bytes and a length field of 34, which leaves out its own two bytes. Raised
    // to 42, it claims 44 bytes.
    claimsMore[1] += 8; // one descriptor more than was returned
    std::vector<uint8_t> leadOutOnly = test::tocReply({0});
    // In the last case a length of 9 leaves 7 bytes after the header, one short of a descriptor,
    // so no track is found although 12 bytes are present.
    std::vector<Case> cases = {
        {"empty", {}, CdTocError::tooShort},
        {"header only", {0, 2, 1, 1}, CdTocError::tooShort},
        {"length beyond the bytes", claimsMore, CdTocError::truncated},
        {"no track", leadOutOnly, CdTocError::noTracks},
        {"length too small", {0, 9, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, CdTocError::noTracks},
    };
    for (const Case& c : cases) {
        CdTocResult r = parseCdToc(c.bytes);
        EXPECT_FALSE(r.toc) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

// A reply whose header claims 2100 bytes while the drive returned its 2048-byte buffer:
// 256 descriptors would run past the buffer.
TEST(CdTocTest, ALengthBeyondTheBufferIsRefusedWithoutReadingPastIt) {
    // 262 addresses make 4 + 262 * 8 = 2100 bytes, so the length field is 2098.
    std::vector<int32_t> lba;
    for (int i = 0; i < 262; ++i) lba.push_back(i * 100);
    std::vector<uint8_t> reply = test::tocReply(lba);
    reply[0] = uint8_t(2098 >> 8), reply[1] = uint8_t(2098 & 0xFF);
    std::vector<uint8_t> returned(reply.begin(), reply.begin() + 2048);
    CdTocResult r = parseCdToc(returned);
    EXPECT_FALSE(r.toc);
    EXPECT_EQ(r.error, CdTocError::truncated);

    // Through the file-backed drive, which returns no more than the allocation length.
    test::TempFolder dir("cdtoc");
    const std::string toc = dir.file("long.toc");
    test::writeBytes(toc, reply);
    test::writeBytes(dir.file("long.raw"), {});
    CdTocRead read = readCdToc(toc);
    EXPECT_EQ(read.result, kCdFailed);
    EXPECT_NE(read.error.find("longer"), std::string::npos) << read.error;

    // The longest reply that fits: 254 tracks and the lead-out in 2044 bytes.
    lba.resize(255);
    CdTocResult most = parseCdToc(test::tocReply(lba));
    ASSERT_TRUE(most.toc);
    EXPECT_EQ(most.toc->tracks(), 254);
}

TEST(CdTocTest, DiscIdAndQueryLineOfAKnownDisc) {
    CdToc toc = *parseCdToc(test::tocReply(kThreeTracks)).toc;
    // With the 150-sector lead-in the tracks start at 2, 202 and 402 seconds. Their digit sums 2 +
    // 4 + 6 give 0x0c, the 600 seconds from first track to lead-out give 0x0258, and the last byte
    // is the track count.
    EXPECT_EQ(cddbDiscId(toc), 0x0c025803u);
    EXPECT_EQ(discIdText(cddbDiscId(toc)), "0c025803");
    EXPECT_EQ(cddbQueryLine(toc), "cddb query 0c025803 3 150 15150 30150 602");
    // A disc that does not start at 0: its length counts from the first track.
    CdToc later = *parseCdToc(test::tocReply({32, 20000})).toc;
    // 32 + 150 = 182 is the first offset, at second 2, and the lead-out falls at second 268. The
    // query line carries 268, while the id carries the difference, 266.
    EXPECT_EQ(cddbQueryLine(later), "cddb query " + discIdText(cddbDiscId(later)) + " 1 182 268");
    EXPECT_EQ(cddbDiscId(later), uint32_t(2 << 24 | 266 << 8 | 1));
}

TEST(CdTocTest, CommandBlocksAreThoseOfTheDrive) {
    // Multi-byte fields are big-endian: the allocation length 0x0800 sits in bytes 7 and 8, and
    // below the address fills bytes 2 to 5 and the sector count ends in byte 8.
    EXPECT_EQ(platform::readTocCommand(0x0800),
              (std::array<uint8_t, 10>{0x43, 0, 0, 0, 0, 0, 1, 0x08, 0x00, 0}));
    EXPECT_EQ(platform::readCdCommand(0x012345, 27),
              (std::array<uint8_t, 12>{0xBE, 0, 0, 0x01, 0x23, 0x45, 0, 0, 27, 0xF0, 0, 0}));
}

TEST(CdTocTest, SenseDataInBothForms) {
    // The fixed form has the key in byte 2 and the codes in bytes 12 and 13; the descriptor form
    // has all three in bytes 1 to 3.
    const uint8_t fixed[18] = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x21, 0x00};
    const uint8_t descriptor[8] = {0x72, 0x03, 0x11, 0x05};
    platform::CdSense a = platform::parseCdSense(fixed);
    EXPECT_EQ(a.key, 5);
    EXPECT_EQ(a.asc, 0x21);
    platform::CdSense b = platform::parseCdSense(descriptor);
    EXPECT_EQ(b.key, 3);
    EXPECT_EQ(b.asc, 0x11);
    EXPECT_EQ(b.ascq, 5);
    // Two bytes end before the key, so nothing can be reported.
    EXPECT_FALSE(platform::parseCdSense(std::span<const uint8_t>(fixed, 2)).present());
    const uint8_t junk[1] = {0x12};
    EXPECT_FALSE(platform::parseCdSense(junk).present());
}

} // namespace
} // namespace kav
