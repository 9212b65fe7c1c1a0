#pragma once
// The command line a second copy hands to the running one: a signed 32-bit little-endian
// argument count (at most 128), then 128 slots of 260 bytes, slot i holding argument i
// (slot 0 the program path) cut at 259 bytes and zero-terminated. Slots past the count
// are zero and mean nothing.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kav {

inline constexpr size_t kHandoverMaxArgs = 128;
inline constexpr size_t kHandoverSlotBytes = 260;
inline constexpr size_t kHandoverBytes = 4 + kHandoverMaxArgs * kHandoverSlotBytes; // 33284

// The payload of the first 128 arguments.
std::vector<std::byte> encodeHandover(std::span<const std::string> args);

// The arguments of a payload; nothing when it is not exactly kHandoverBytes long or its
// count is outside 0..128. An argument ends at its first zero byte, at most 259 bytes in.
std::optional<std::vector<std::string>> decodeHandover(std::span<const std::byte> bytes);

} // namespace kav
