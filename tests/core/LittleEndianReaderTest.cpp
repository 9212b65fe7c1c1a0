#include "core/LittleEndianReader.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kav {
namespace {

std::vector<std::byte> bytesOf(std::initializer_list<int> values) {
    std::vector<std::byte> out;
    for (int v : values) out.push_back(std::byte(uint8_t(v)));
    return out;
}

TEST(LittleEndianReader, ReadsFieldsLowByteFirst) {
    const auto b =
        bytesOf({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    LittleEndianReader r(b);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.i16(), 0x7FFF);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

// Every kind of read on bytes one short of it: a clean failure that reads nothing, and
// every read after it fails too, even one that would fit.
TEST(LittleEndianReader, AShortBufferFailsAndStaysFailed) {
    struct Case {
        const char* name;
        size_t need;
        void (*read)(LittleEndianReader&);
    } cases[] = {
        {"u8", 1, [](LittleEndianReader& r) { EXPECT_EQ(r.u8(), 0); }},
        {"u16", 2, [](LittleEndianReader& r) { EXPECT_EQ(r.u16(), 0); }},
        {"i16", 2, [](LittleEndianReader& r) { EXPECT_EQ(r.i16(), 0); }},
        {"u32", 4, [](LittleEndianReader& r) { EXPECT_EQ(r.u32(), 0u); }},
        {"i32", 4, [](LittleEndianReader& r) { EXPECT_EQ(r.i32(), 0); }},
        {"bytes", 7, [](LittleEndianReader& r) { EXPECT_TRUE(r.bytes(7).empty()); }},
        {"text", 9, [](LittleEndianReader& r) { EXPECT_EQ(r.text(9, 8), ""); }},
        {"skip", 3, [](LittleEndianReader& r) { EXPECT_FALSE(r.skip(3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two bytes before the field, so that a read from the wrong place would show.
        std::vector<std::byte> b(2 + c.need - 1, std::byte{0x41});
        LittleEndianReader r(b);
        ASSERT_TRUE(r.skip(2));
        c.read(r);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.offset(), 2u);
        EXPECT_EQ(r.u8(), 0); // would fit, but the reader has failed
        EXPECT_FALSE(r.ok());
    }
    LittleEndianReader empty(std::span<const std::byte>{});
    EXPECT_EQ(empty.u32(), 0u);
    EXPECT_FALSE(empty.ok());
}

TEST(LittleEndianReader, TextFieldsEndAtTheirFirstZeroOrTheirLimit) {
    struct Case {
        const char* field;
        size_t fieldBytes;
        size_t maxChars;
        const char* want;
    } cases[] = {
        {"ab\0cd", 5, 5, "ab"},   // bytes after the terminator do not count
        {"abcde", 5, 4, "abcd"},  // the last byte is the terminator whatever it holds
        {"abcde", 5, 5, "abcde"}, // a field that may be full
        {"\0bcde", 5, 5, ""},     {"abcde", 5, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        std::vector<std::byte> b(c.fieldBytes + 1);
        std::memcpy(b.data(), c.field, c.fieldBytes);
        b.back() = std::byte{0x5A};
        LittleEndianReader r(b);
        EXPECT_EQ(r.text(c.fieldBytes, c.maxChars), c.want);
        // The whole field is taken, whatever the text's length.
        EXPECT_EQ(r.u8(), 0x5A);
        EXPECT_TRUE(r.ok());
    }
}

TEST(LittleEndianReader, TagsAreTakenOnlyWhenTheyMatch) {
    const std::array<uint8_t, 6> b{'R', 'I', 'F', 'F', 0x02, 0x01};
    LittleEndianReader r(b);
    EXPECT_FALSE(r.tagIs("RIFX"));
    EXPECT_TRUE(r.ok()); // a mismatch is an answer, not a failure
    EXPECT_EQ(r.offset(), 0u);
    EXPECT_TRUE(r.tagIs("RIFF"));
    EXPECT_FALSE(r.tagIs("abc")); // longer than what is left
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u16(), 0x0102);
}

} // namespace
} // namespace kav
