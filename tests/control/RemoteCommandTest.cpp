/*
 * Turns commands, headers and results into bytes and back, then hands the decoders short or
 * damaged bytes, which must give an empty result instead of a guess. A command payload is a
 * four-byte code with the lowest byte first, a flag byte for "has a name", and the name bytes when
 * the flag is 1. The socket and lock paths are compared with literal strings.
 */
#include "control/RemoteCommand.h"
#include "control/CommandTarget.h"
#include "control/InstanceChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kav {
namespace {

std::vector<std::byte> bytesOf(std::string_view s) {
    const auto* p = reinterpret_cast<const std::byte*>(s.data());
    return {p, p + s.size()};
}

TEST(RemoteCommand, RoundTripsCodesAndNames) {
    const struct {
        int32_t code;
        std::optional<std::string> name;
        std::optional<std::string> expected;
    } cases[] = {
        {kRemotePresence, std::nullopt, std::nullopt},
        {kRemotePlayNow, "Opening Hours", "Opening Hours"},
        {kRemoteAddMusic, "", ""}, // a name that is empty differs from no name
        {-7, std::nullopt, std::nullopt},
        {0x7FFFFFFF, std::string(300, 'a'), std::string(260, 'a')},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeRemoteCommand(encodeRemoteCommand(c.code, c.name));
        // A failed decode ends the test here, because the next lines dereference the result.
        ASSERT_TRUE(decoded) << c.code;
        EXPECT_EQ(decoded->code, c.code);
        EXPECT_EQ(decoded->name, c.expected) << c.code;
    }
}

TEST(RemoteCommand, RefusesMalformedPayloads) {
    std::vector<std::byte> good = encodeRemoteCommand(9, std::string("x"));
    // Four bytes hold the code but not the flag, so even a command without a name needs five.
    const std::vector<std::vector<std::byte>> bad = {
        {},
        {good.begin(), good.begin() + 4},
        bytesOf(std::string("\x09\0\0\0\x02x", 6)), // flag neither 0 nor 1
        bytesOf(std::string("\x09\0\0\0\0x", 6)),   // bytes after "no name"
    };
    for (const auto& b : bad) EXPECT_FALSE(decodeRemoteCommand(b)) << b.size();
}

TEST(RemoteCommand, ReadsANameUpToItsFirstZeroAndAtMost260Bytes) {
    // The explicit length 10 (4 code, 1 flag, 5 name bytes) keeps the embedded zeros. The literal
    // is split after \x01 because the "ab" that follows would otherwise be read as more hex digits
    // of that escape.
    auto decoded = decodeRemoteCommand(bytesOf(std::string("\x0a\0\0\0\x01"
                                                           "ab\0cd",
                                                           10)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->code, 10);
    EXPECT_EQ(decoded->name, "ab");
    std::vector<std::byte> longer = encodeRemoteCommand(11, std::string(260, 'q'));
    // Growing the encoded bytes by hand goes around the encoder, so the decoder itself has to stop
    // at 260 of the 300 name bytes.
    longer.insert(longer.end(), 40, std::byte{'r'});
    decoded = decodeRemoteCommand(longer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, std::string(260, 'q'));
}

TEST(InstanceChannel, HeadersCarryMagicKindAndLength) {
    const auto header = encodeInstanceHeader(2, 0x01020304);
    EXPECT_EQ(std::memcmp(header.data(), "KAVm", 4), 0);
    const auto decoded = decodeInstanceHeader(header);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, 2u);
    EXPECT_EQ(decoded->length, 0x01020304u);
    auto wrong = header;
    // One letter in the other case is enough to refuse the header.
    wrong[3] = std::byte{'M'};
    EXPECT_FALSE(decodeInstanceHeader(wrong));
    EXPECT_FALSE(decodeInstanceHeader(std::span(header).first(11)));
    EXPECT_EQ(decodeResult(encodeResult(-123456)), -123456);
    EXPECT_FALSE(decodeResult(std::span(header).first(3)));
}

TEST(InstanceChannel, NamesTheSocketsAndTheStartLock) {
    EXPECT_EQ(instanceSocketPath("/var/lib/Orlenfeld/KAV/run", ""),
              "/var/lib/Orlenfeld/KAV/run/KAV.sock");
    // A folder that already ends in "/" gets no second one.
    EXPECT_EQ(instanceSocketPath("/r/", "Shop2"), "/r/KAVShop2.sock");
    EXPECT_EQ(startGuardPath("/r"), "/r/KAVRunMutex.lock");
    // 3 + 32 + 5 = 40 characters, with 32 being the length to which instance names are cut.
    EXPECT_EQ(std::string("KAV" + std::string(32, 'n') + ".sock").size(), kRuntimeLongestFileName);
}

} // namespace
} // namespace kav
