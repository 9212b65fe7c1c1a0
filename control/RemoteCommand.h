#pragma once
// The remote command message: a signed 32-bit little-endian command code, one byte that
// says whether a name follows (0 or 1), then the name's bytes (at most 260). The name is
// the sender's text: the receiver checks it before it makes a path of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct RemoteCommandMessage {
    int32_t code = 0;
    std::optional<std::string> name;
};

// The payload; a longer name is cut at 260 bytes.
std::vector<std::byte> encodeRemoteCommand(int32_t code, const std::optional<std::string>& name);

// The command of a payload; nothing when the payload is short, its name flag is neither 0
// nor 1, or bytes follow a command without a name. The name is read up to its first zero
// byte and at most 260 bytes, as the window system read an atom.
std::optional<RemoteCommandMessage> decodeRemoteCommand(std::span<const std::byte> bytes);

} // namespace kav
