#pragma once
// A play request of the remote announcement folder: a "<any name>.ply" file that another
// program writes, 38 little-endian bytes:
//   0  u32  type: 1 a library announcement, 2 an audio file of the folder
//   4  u16  reserved
//   6  32   name, zero-terminated; byte 37 is always taken as the terminator
// Anything else (another size, a name that is not one plain file name) is refused, so a
// request can never name, play or delete a file outside the folder and the library.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kav {

inline constexpr size_t kPlayRequestBytes = 38;
inline constexpr size_t kPlayRequestNameChars = 31;

enum PlayRequestType : uint32_t { kRequestAnnouncement = 1, kRequestAudioFile = 2 };

struct PlayRequest {
    enum class Status {
        ok,
        wrongSize,   // not 38 bytes
        badName,     // not a plain file name, or empty
        notAudioFile // a type-2 name that does not end in ".aud"
    };
    Status status = Status::wrongSize;
    uint32_t type = 0; // other types are read but do nothing
    std::string name;
};

// Reads a request's bytes. The name of types 1 and 2 must be a plain file name (no "/",
// "\", control character, not "." or ".."); a type-2 name must also end in ".aud" (in any
// case), the only files the player deletes once played.
PlayRequest readPlayRequest(std::span<const std::byte> bytes);

// One name inside a folder: not empty, not "." or "..", no "/", "\", byte below 0x20 or
// DEL.
bool isPlainFileName(std::string_view name);

// The 38 bytes of a request (what a remote client writes).
std::string playRequestBytes(uint32_t type, std::string_view name);

} // namespace kav
