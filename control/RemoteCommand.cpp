/*
 * Packs a command and its optional name into bytes and reads them back, shifting byte by byte so
 * that the layout does not depend on the machine's byte order.
 */
#include "control/RemoteCommand.h"

#include "control/CommandTarget.h"

#include <algorithm>
#include <cstring>

namespace kav {

std::vector<std::byte> encodeRemoteCommand(int32_t code, const std::optional<std::string>& name) {
    const size_t len = name ? std::min(name->size(), kRemoteNameMaxChars) : 0;
    std::vector<std::byte> out(5 + len, std::byte{0});
    const auto raw = uint32_t(code);
    for (int i = 0; i < 4; ++i) out[size_t(i)] = std::byte(uint8_t(raw >> (8 * i)));
    // Code 3 with the name "ab" gives 03 00 00 00 01 61 62. An empty name still sets the flag, so
    // it stays distinct from no name.
    if (name) {
        out[4] = std::byte{1};
        if (len > 0) std::memcpy(out.data() + 5, name->data(), len);
    }
    return out;
}

std::optional<RemoteCommandMessage> decodeRemoteCommand(std::span<const std::byte> bytes) {
    if (bytes.size() < 5) return std::nullopt;
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= uint32_t(uint8_t(bytes[size_t(i)])) << (8 * i);
    RemoteCommandMessage m;
    m.code = int32_t(raw);
    const auto flag = uint8_t(bytes[4]);
    if (flag > 1 || (flag == 0 && bytes.size() > 5)) return std::nullopt;
    if (flag == 1) {
        const char* p = reinterpret_cast<const char*>(bytes.data() + 5);
        size_t len = std::min(bytes.size() - 5, kRemoteNameMaxChars);
        // Without a zero byte all len bytes are the name; a zero in front gives an empty name.
        if (const void* nul = std::memchr(p, 0, len))
            len = size_t(static_cast<const char*>(nul) - p);
        m.name.emplace(p, len);
    }
    return m;
}

} // namespace kav
