/*
 * Checks the writer that puts numbers and text into a buffer owned by the caller. The tests
 * compare the whole buffer through asInts, including bytes the writer must leave alone. Those are
 * filled beforehand with a value that no write produces, so a stray write shows.
 */
#include "core/LittleEndianWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kav {
namespace {

std::vector<uint8_t> asInts(std::span<const std::byte> b) {
    std::vector<uint8_t> out;
    for (std::byte x : b) out.push_back(uint8_t(x));
    return out;
}

TEST(LittleEndianWriter, WritesFieldsLowByteFirst) {
    // Exactly as large as the fields together, 1 + 2 + 4 + 4 + 2 + 1 + 2 = 16, so filling the
    // buffer to its last byte must still count as success.
    std::array<std::byte, 16> b{};
    LittleEndianWriter w(b);
    w.u8(0x01);
    w.u16(0x1234);
    w.u32(0x12345678u);
    w.i32(-2);
    w.chars("ab");
    w.zeros(1);
    w.text("xyz", 2, 2);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.offset(), 16u);
    EXPECT_EQ(asInts(b), (std::vector<uint8_t>{0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF,
                                               0xFF, 0xFF, 'a', 'b', 0, 'x', 'y'}));
}

TEST(LittleEndianWriter, TextFieldsAreCutAndFilledWithZeros) {
    struct Case {
        const char* text;
        size_t maxChars;
        std::vector<uint8_t> want; // a field of 5 bytes
    } cases[] = {
        {"ab", 4, {'a', 'b', 0, 0, 0}},
        {"abcdefg", 4, {'a', 'b', 'c', 'd', 0}},
        {"abcdefg", 9, {'a', 'b', 'c', 'd', 'e'}}, // never past the field
        {"", 4, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One byte longer than the field; the sixth must keep its 0x77.
        std::array<std::byte, 6> b;
        b.fill(std::byte{0x77});
        LittleEndianWriter w(b);
        w.text(c.text, 5, c.maxChars);
        EXPECT_TRUE(w.ok());
        std::vector<uint8_t> want = c.want;
        want.push_back(0x77);
        EXPECT_EQ(asInts(b), want);
    }
}

// A field that does not fit writes nothing at all, and nothing after it is written.
TEST(LittleEndianWriter, AFieldThatDoesNotFitWritesNothing) {
    struct Case {
        const char* name;
        void (*write)(LittleEndianWriter&);
    } cases[] = {
        {"u16", [](LittleEndianWriter& w) { w.u16(0xFFFF); }},
        {"u32", [](LittleEndianWriter& w) { w.u32(0xFFFFFFFF); }},
        {"chars", [](LittleEndianWriter& w) { w.chars("ZZZZ"); }},
        {"zeros", [](LittleEndianWriter& w) { w.zeros(2); }},
        {"text", [](LittleEndianWriter& w) { w.text("Z", 2, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::byte, 5> b;
        b.fill(std::byte{0x11});
        // The writer sees two of the five bytes. After the first u8 one is left, too few for the
        // fields tried here, and the three beyond reveal writes outside the span.
        LittleEndianWriter w{std::span(b).first(2)};
        w.u8(0x22);
        c.write(w);
        EXPECT_FALSE(w.ok());
        w.u8(0x33); // would fit, but the writer has failed
        EXPECT_EQ(asInts(b), (std::vector<uint8_t>{0x22, 0x11, 0x11, 0x11, 0x11}));
        EXPECT_EQ(w.offset(), 1u);
    }
}

} // namespace
} // namespace kav
