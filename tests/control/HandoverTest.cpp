/*
 * Checks the fixed-size message that carries a command line to a running player: a 4-byte count,
 * low byte first, then 128 slots of 260 bytes, 4 + 128 * 260 = 33284 in all. Tests encode a list,
 * inspect or change the raw bytes, and decode them again. The helpers read the bytes without the
 * decoder, so a layout error made the same way on both sides is still noticed.
 */
#include "control/Handover.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kav {
namespace {

// Element 0 is the program path, so element i is -arg followed by i, and the last of 128 is
// -arg127.
std::vector<std::string> numberedArgs(size_t count) {
    std::vector<std::string> args{"/usr/bin/kav"};
    for (size_t i = 1; i < count; ++i) args.push_back("-arg" + std::to_string(i));
    return args;
}

int32_t countField(const std::vector<std::byte>& bytes) {
    uint32_t v = 0;
    // Built byte by byte so the result does not depend on the host's byte order.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[size_t(i)])) << (8 * i);
    return int32_t(v);
}

// Points into the given vector, which must outlive the result; reading it as a string needs a zero
// within the slot.
const char* slot(const std::vector<std::byte>& bytes, size_t i) {
    return reinterpret_cast<const char*>(bytes.data() + 4 + i * kHandoverSlotBytes);
}

TEST(Handover, KeepsTheWindowMessageLayout) {
    const std::vector<std::string> args{"/opt/kav/kav", "-x", "Shop2", "-play"};
    const std::vector<std::byte> bytes = encodeHandover(args);
    ASSERT_EQ(bytes.size(), 33284u);
    EXPECT_EQ(countField(bytes), 4);
    for (size_t i = 0; i < args.size(); ++i) EXPECT_STREQ(slot(bytes, i), args[i].c_str());
    // Unused slots are zero.
    for (size_t i = 4 + 4 * kHandoverSlotBytes; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], std::byte{0}) << i;
    EXPECT_EQ(decodeHandover(bytes), args);
}

TEST(Handover, PassesTheFirst128Of200Arguments) {
    const std::vector<std::string> args = numberedArgs(200);
    const std::vector<std::byte> bytes = encodeHandover(args);
    EXPECT_EQ(countField(bytes), 128);
    const auto decoded = decodeHandover(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 128u);
    EXPECT_EQ(decoded->back(), "-arg127");
    EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), args.begin()));
}

TEST(Handover, CutsLongArgumentsAt259Characters) {
    const std::string longName(400, 'n');
    // 259 characters still leave room for the closing zero; 260 would fill the slot, so one is
    // lost.
    const std::vector<std::string> args{"kav", longName, std::string(259, 'e'),
                                        std::string(260, 'f'), ""};
    const std::vector<std::byte> bytes = encodeHandover(args);
    EXPECT_EQ(slot(bytes, 1)[259], '\0');
    const auto decoded = decodeHandover(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 5u);
    EXPECT_EQ((*decoded)[1], longName.substr(0, 259));
    EXPECT_EQ((*decoded)[2], args[2]);
    EXPECT_EQ((*decoded)[3], args[3].substr(0, 259));
    EXPECT_EQ((*decoded)[4], "");
}

TEST(Handover, RefusesOtherSizesAndBadCounts) {
    const std::vector<std::byte> good = encodeHandover(numberedArgs(3));
    for (size_t size : {size_t(0), size_t(4), size_t(33283), size_t(33285), size_t(66568)}) {
        std::vector<std::byte> bytes = good;
        bytes.resize(size);
        EXPECT_FALSE(decodeHandover(bytes)) << size;
    }
    const struct {
        uint32_t count;
        bool accepted;
    } counts[] = {{0, true},    {1, true},           {128, true},
                  {129, false}, {0xFFFFFFFF, false}, {0x80000000, false}};
    for (const auto& c : counts) {
        std::vector<std::byte> bytes = good;
        // Only the count changes. With 128 the unused zero slots decode as empty arguments;
        // 0xFFFFFFFF and 0x80000000 are negative as a signed count.
        for (int i = 0; i < 4; ++i) bytes[size_t(i)] = std::byte(uint8_t(c.count >> (8 * i)));
        const auto decoded = decodeHandover(bytes);
        EXPECT_EQ(decoded.has_value(), c.accepted) << c.count;
        if (decoded) {
            EXPECT_EQ(decoded->size(), c.count);
        }
    }
}

TEST(Handover, ReadsASlotWithoutTerminatorAs259Characters) {
    std::vector<std::byte> bytes = encodeHandover(numberedArgs(2));
    // Fills slot 1, bytes 264 to 523, leaving no zero in it; the decoder has to stop by itself at
    // 259.
    std::memset(bytes.data() + 4 + kHandoverSlotBytes, 'z', kHandoverSlotBytes);
    const auto decoded = decodeHandover(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)[1], std::string(259, 'z'));
}

} // namespace
} // namespace kav
