/*
 * Checks the 38-byte play request in both directions: hand-built bytes go through readPlayRequest,
 * and the output of playRequestBytes is compared with such bytes or read back. The request helper
 * builds the layout independently of the writer, so a mistake shared by reader and writer still
 * shows.
 */
#include "playback/PlayRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace kav {
namespace {

// The span borrows the string's memory, so a temporary passed here lasts only to the end of the
// full expression that reads it.
std::span<const std::byte> bytesOf(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// A request as a client writes it, with the whole name field given (32 bytes).
std::string request(uint32_t type, std::string nameField) {
    std::string bytes(6, '\0');
    // Lowest byte first: type 2 becomes 02 00 00 00, and bytes 4 and 5 stay zero.
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((type >> (8 * i)) & 0xFF);
    // Pads short names with zeros and cuts longer ones; a 32-character name leaves no terminator.
    nameField.resize(32, '\0');
    return bytes + nameField;
}

TEST(PlayRequest, ReadsTheTypeAndNameAndRefusesNamesThatLeaveTheFolder) {
    using S = PlayRequest::Status;
    struct Case {
        uint32_t type;
        std::string name;
        S status;
        std::string read; // the name as read
    };
    // Type 2 needs the .aud ending in either case, type 1 needs none. The ß shows that bytes above
    // 0x7F must pass the control character check.
    const Case cases[] = {
        {1, "Sale", S::ok, "Sale"},
        {1, "Große Aktion", S::ok, "Große Aktion"},
        {2, "rec0001.aud", S::ok, "rec0001.aud"},
        {2, "REC0001.AUD", S::ok, "REC0001.AUD"},
        {2, "song.wav", S::notAudioFile, "song.wav"},
        {2, "annlist.dat", S::notAudioFile, "annlist.dat"},
        {1, "../Music/x", S::badName, "../Music/x"},
        {2, "..\\x.aud", S::badName, "..\\x.aud"},
        {2, "sub/x.aud", S::badName, "sub/x.aud"},
        {1, "..", S::badName, ".."},
        {1, ".", S::badName, "."},
        {1, "", S::badName, ""},
        {1, "bell\x07", S::badName, "bell\x07"},
        {1, "tab\tname", S::badName, "tab\tname"},
        {1, "del\x7f", S::badName, "del\x7f"},
        // Other types do nothing, whatever they name.
        {3, "../x", S::ok, "../x"},
        // Byte 37 is the terminator: a full field reads as its first 31 characters.
        {1, std::string(32, 'N'), S::ok, std::string(31, 'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayRequest r = readPlayRequest(bytesOf(request(c.type, c.name)));
        EXPECT_EQ(r.status, c.status);
        // Type and name are filled in even when the status is a refusal.
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.name, c.read);
    }
}

TEST(PlayRequest, OnlyThirtyEightBytesAreARequest) {
    const std::string good = request(1, "Sale");
    EXPECT_EQ(readPlayRequest(bytesOf(good)).status, PlayRequest::Status::ok);
    for (size_t size : {size_t(0), size_t(4), size_t(37), size_t(39), size_t(292)}) {
        std::string other = good;
        other.resize(size, 'x');
        EXPECT_EQ(readPlayRequest(bytesOf(other)).status, PlayRequest::Status::wrongSize) << size;
    }
}

TEST(PlayRequest, WritesWhatItReads) {
    const std::string bytes = playRequestBytes(kRequestAudioFile, std::string(40, 'a') + ".aud");
    ASSERT_EQ(bytes.size(), kPlayRequestBytes);
    // The 44-character name is cut to 31, losing its ending, and byte 37 stays zero.
    EXPECT_EQ(bytes, request(2, std::string(31, 'a')));
    const PlayRequest r = readPlayRequest(bytesOf(playRequestBytes(kRequestAnnouncement, "Sale")));
    EXPECT_EQ(r.type, kRequestAnnouncement);
    EXPECT_EQ(r.name, "Sale");
}

} // namespace
} // namespace kav
