#pragma once
// The command line a second copy hands to the running one: a signed 32-bit little-endian
// argument count (at most 128), then 128 slots of 260 bytes, slot i holding argument i
// (slot 0 the program path) cut at 259 bytes and zero-terminated. Slots past the count
// are zero and mean nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kav {

inline constexpr size_t kHandoverMaxArgs = 128;
inline constexpr size_t kHandoverSlotBytes = 260;
inline constexpr size_t kHandoverBytes = 4 + kHandoverMaxArgs * kHandoverSlotBytes; // 33284

// The result of a command line's handling, which is also the answer to its hand-over.
inline constexpr int32_t kCommandLineRefused = 0; // not taken (the player is ending)
inline constexpr int32_t kCommandLineDone = 1;
// Handled, but a file argument failed: the problem (shifted by 16 bits) with the index of
// the argument in argv. The first failure is the one told.
enum class FileProblem : int32_t {
    loadFailed = 1,  // the file (or an empty name) could not be loaded
    unknownKind = 2, // the name holds none of ".kav", ".ann", ".bpl"
    missingName = 3, // "-load" as the last argument
};
int32_t fileProblemResult(FileProblem problem, size_t argIndex);
struct FileProblemAt {
    FileProblem problem;
    size_t argIndex;
};
// Nothing for kCommandLineDone, kCommandLineRefused and any result that is not a file
// problem.
std::optional<FileProblemAt> decodeFileProblem(int32_t result);

// The payload of the first 128 arguments.
std::vector<std::byte> encodeHandover(std::span<const std::string> args);

// The arguments of a payload; nothing when it is not exactly kHandoverBytes long or its
// count is outside 0..128. An argument ends at its first zero byte, at most 259 bytes in.
std::optional<std::vector<std::string>> decodeHandover(std::span<const std::byte> bytes);

} // namespace kav
