#include "control/Handover.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kav {

std::vector<std::byte> encodeHandover(std::span<const std::string> args) {
    std::vector<std::byte> out(kHandoverBytes, std::byte{0});
    const size_t count = std::min(args.size(), kHandoverMaxArgs);
    const auto n = uint32_t(count);
    for (int i = 0; i < 4; ++i) out[size_t(i)] = std::byte(uint8_t(n >> (8 * i)));
    for (size_t i = 0; i < count; ++i) {
        const size_t len = std::min(args[i].size(), kHandoverSlotBytes - 1);
        std::memcpy(out.data() + 4 + i * kHandoverSlotBytes, args[i].data(), len);
    }
    return out;
}

std::optional<std::vector<std::string>> decodeHandover(std::span<const std::byte> bytes) {
    if (bytes.size() != kHandoverBytes) return std::nullopt;
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= uint32_t(uint8_t(bytes[size_t(i)])) << (8 * i);
    const auto count = int32_t(raw);
    if (count < 0 || size_t(count) > kHandoverMaxArgs) return std::nullopt;
    std::vector<std::string> args;
    args.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) {
        const char* slot = reinterpret_cast<const char*>(bytes.data() + 4 + i * kHandoverSlotBytes);
        const void* end = std::memchr(slot, 0, kHandoverSlotBytes - 1);
        const size_t len =
            end ? size_t(static_cast<const char*>(end) - slot) : kHandoverSlotBytes - 1;
        args.emplace_back(slot, len);
    }
    return args;
}

int32_t fileProblemResult(FileProblem problem, size_t argIndex) {
    return int32_t(problem) << 16 | int32_t(std::min<size_t>(argIndex, 0xFFFF));
}

std::optional<FileProblemAt> decodeFileProblem(int32_t result) {
    const int32_t problem = result >> 16;
    if (problem < int32_t(FileProblem::loadFailed) || problem > int32_t(FileProblem::missingName))
        return std::nullopt;
    return FileProblemAt{FileProblem(problem), size_t(result & 0xFFFF)};
}

} // namespace kav
