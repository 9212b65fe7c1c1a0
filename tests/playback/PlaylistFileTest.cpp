/*
 * Checks the playlist file format down to its bytes. Expected records are built by hand and either
 * compared with the encoder's output or fed to the decoder. Files cut at chosen sizes then show
 * that reading, parsing and loading agree on how many complete records there are.
 */
#include "playback/Playlist.h"
#include "playback/PlaylistFile.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kav {
namespace {

// Builds a record without the encoder, so that the two can disagree. The numbers follow the
// 260-byte path field, low byte first: 0x23456789 is stored as 89 67 45 23. The zeroed array
// supplies the terminator, so the path must be shorter than the field.
std::array<std::byte, kBplRecordBytes> record(const char* path, uint32_t flags, uint32_t duration,
                                              uint32_t playAt) {
    std::array<std::byte, kBplRecordBytes> r{};
    std::memcpy(r.data(), path, std::strlen(path));
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) r[at + size_t(i)] = std::byte(v >> (8 * i));
    };
    put(260, flags);
    put(264, duration);
    put(268, playAt);
    return r;
}

TEST(PlaylistFile, RecordLayoutIsLittleEndian) {
    PlaylistEntry e;
    e.setPath("/lib/Music/Song.raf");
    e.setKind(kEntryFile, kCategoryMusic);
    e.durationMs = -2;
    e.playAt = 0x1'2345'6789; // only the low 32 bits are stored
    std::array<std::byte, kBplRecordBytes> out;
    // Any byte the encoder failed to write would keep 0xAA and differ from the zero padding
    // expected.
    out.fill(std::byte{0xAA});
    encodeBplRecord(e, out);
    EXPECT_EQ(out, record("/lib/Music/Song.raf", 0x10, 0xFFFFFFFE, 0x23456789));
}

TEST(PlaylistFile, DecodeIgnoresBytesAfterTheTerminator) {
    auto r = record("/a.raf", 0xEE, 5, 0xF0000000);
    std::memset(r.data() + 7, 'z', 100); // junk after the terminator at 6
    PlaylistEntry e = decodeBplRecord(r);
    EXPECT_EQ(e.pathText(), "/a.raf");
    EXPECT_EQ(e, decodeBplRecord(record("/a.raf", 0xEE, 5, 0xF0000000)));
    EXPECT_EQ(e.playAt, Moment(0xF0000000)); // read as unsigned: a moment in 2097
    EXPECT_EQ(e.durationMs, 5);
    EXPECT_EQ(e.flags, 0xEEu);

    // A path without terminator keeps 259 characters.
    std::array<std::byte, kBplRecordBytes> full{};
    // Fills the path field up to where the flags begin; the last character gives way to the
    // terminator.
    std::memset(full.data(), 'p', 260);
    EXPECT_EQ(decodeBplRecord(full).pathText(), std::string(259, 'p'));
}

TEST(PlaylistFile, PartialRecordsAreIgnored) {
    test::TempFolder dir("bpl");
    std::string bytes;
    for (const char* p : {"/1.raf", "/2.raf", "/3.raf"}) {
        auto r = record(p, 0, 0, 0);
        bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
    }
    struct Case {
        size_t size;
        // A record takes 272 bytes: 271 is one short of the first, 545 is two and one byte over,
        // 816 exactly three.
        size_t entries;
    } cases[] = {{0, 0}, {271, 0}, {272, 1}, {545, 2}, {816, 3}};
    for (const Case& c : cases) {
        std::string file = dir.file("p" + std::to_string(c.size) + ".bpl");
        test::writeText(file, bytes.substr(0, c.size));
        auto read = readBplFile(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), c.entries) << c.size;
        EXPECT_EQ(parseBpl(std::as_bytes(std::span(bytes.data(), c.size))).size(), c.entries);
        Playlist p;
        EXPECT_EQ(p.loadPlaylist(file), int(c.entries));
    }
    // A file that cannot be read gives no result at all, unlike the empty file above, which gives
    // an empty list.
    EXPECT_FALSE(readBplFile(dir.file("missing.bpl")));
    EXPECT_FALSE(readBplFile(dir.path().string())); // a folder
}

} // namespace
} // namespace kav
