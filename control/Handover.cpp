/*
 * Packs a command line into a fixed-size block and unpacks it again, and squeezes a file problem
 * with its argument index into one 32-bit result. Encoding cuts what does not fit, while decoding
 * rejects a block of the wrong shape.
 */
#include "control/Handover.h"

#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"

#include <algorithm>
#include <cstdint>

namespace kav {

std::vector<std::byte> encodeHandover(std::span<const std::string> args) {
    std::vector<std::byte> out(kHandoverBytes);
    const size_t count = std::min(args.size(), kHandoverMaxArgs);
    LittleEndianWriter w(out);
    w.i32(int32_t(count));
    // Runs over all 128 slots, writing empty text past the count, so the block is filled to its
    // full length.
    for (size_t i = 0; i < kHandoverMaxArgs; ++i)
        w.text(i < count ? std::string_view(args[i]) : std::string_view(), kHandoverSlotBytes,
               kHandoverSlotBytes - 1);
    return out;
}

std::optional<std::vector<std::string>> decodeHandover(std::span<const std::byte> bytes) {
    if (bytes.size() != kHandoverBytes) return std::nullopt;
    LittleEndianReader r(bytes);
    const int32_t count = r.i32();
    // Checked before the count is used as a size: a negative one would turn into a huge reserve.
    if (count < 0 || size_t(count) > kHandoverMaxArgs) return std::nullopt;
    std::vector<std::string> args;
    args.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i)
        args.emplace_back(r.text(kHandoverSlotBytes, kHandoverSlotBytes - 1));
    if (!r.ok()) return std::nullopt;
    return args;
}

int32_t fileProblemResult(FileProblem problem, size_t argIndex) {
    // unknownKind at argument 3 gives 2 * 65536 + 3 = 131075. The index is capped so that it can't
    // spill into the problem bits.
    return int32_t(problem) << 16 | int32_t(std::min<size_t>(argIndex, 0xFFFF));
}

std::optional<FileProblemAt> decodeFileProblem(int32_t result) {
    // Done (1) and refused (0) both shift down to 0, and a negative result stays negative, so the
    // range check turns them away.
    const int32_t problem = result >> 16;
    if (problem < int32_t(FileProblem::loadFailed) || problem > int32_t(FileProblem::missingName))
        return std::nullopt;
    return FileProblemAt{FileProblem(problem), size_t(result & 0xFFFF)};
}

} // namespace kav
