#include "control/RemoteCommand.h"

#include "control/CommandTarget.h"
#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"

#include <algorithm>

namespace kav {

std::vector<std::byte> encodeRemoteCommand(int32_t code, const std::optional<std::string>& name) {
    const size_t len = name ? std::min(name->size(), kRemoteNameMaxChars) : 0;
    std::vector<std::byte> out(5 + len);
    LittleEndianWriter w(out);
    w.i32(code);
    w.u8(name ? 1 : 0);
    if (name) w.chars(std::string_view(*name).substr(0, len));
    return out;
}

std::optional<RemoteCommandMessage> decodeRemoteCommand(std::span<const std::byte> bytes) {
    LittleEndianReader r(bytes);
    RemoteCommandMessage m;
    m.code = r.i32();
    const uint8_t flag = r.u8();
    if (!r.ok() || flag > 1 || (flag == 0 && r.remaining() > 0)) return std::nullopt;
    // Bytes past the longest name are not part of it.
    if (flag == 1)
        m.name.emplace(r.text(std::min(r.remaining(), kRemoteNameMaxChars), kRemoteNameMaxChars));
    return m;
}

} // namespace kav
