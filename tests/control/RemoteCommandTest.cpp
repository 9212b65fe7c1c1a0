/*
 * Holds the byte form of a remote command to its rules, by round trips and by payloads written out
 * by hand. A payload is the code in four bytes, lowest first, then a flag of 0 or 1, then the
 * bytes of the name if the flag is 1.
 */
#include "control/RemoteCommand.h"

#include "control/CommandTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kav {
namespace {

// Takes a view with its length, so zeros inside survive. Callers build the string with an explicit
// count for the same reason.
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
        ASSERT_TRUE(decoded) << c.code;
        EXPECT_EQ(decoded->code, c.code);
        EXPECT_EQ(decoded->name, c.expected) << c.code;
    }
}

TEST(RemoteCommand, RefusesMalformedPayloads) {
    // The first four bytes of this are a whole code without its flag, the second bad payload.
    std::vector<std::byte> good = encodeRemoteCommand(9, std::string("x"));
    const std::vector<std::vector<std::byte>> bad = {
        {},
        {good.begin(), good.begin() + 4},
        bytesOf(std::string("\x09\0\0\0\x02x", 6)), // flag neither 0 nor 1
        bytesOf(std::string("\x09\0\0\0\0x", 6)),   // bytes after "no name"
    };
    for (const auto& b : bad) EXPECT_FALSE(decodeRemoteCommand(b)) << b.size();
}

TEST(RemoteCommand, ReadsANameUpToItsFirstZeroAndAtMost260Bytes) {
    // The literal is split because "\x01ab" would be read as one hex number. The count of 10 is
    // four code bytes, the flag and the five bytes of "ab\0cd".
    auto decoded = decodeRemoteCommand(bytesOf(std::string("\x0a\0\0\0\x01"
                                                           "ab\0cd",
                                                           10)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->code, 10);
    EXPECT_EQ(decoded->name, "ab");
    // The encoder cuts names itself, so an overlong payload has to be made by adding 40 bytes
    // behind a full name.
    std::vector<std::byte> longer = encodeRemoteCommand(11, std::string(260, 'q'));
    longer.insert(longer.end(), 40, std::byte{'r'});
    decoded = decodeRemoteCommand(longer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, std::string(260, 'q'));
}

} // namespace
} // namespace kav
