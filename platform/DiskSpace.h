#pragma once
// Free space of the file system that holds a path.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kav::platform {

// Bytes available to an unprivileged user on the file system of `path`; nothing when the
// file system cannot be asked (missing path, no permission).
std::optional<uint64_t> freeBytesAvailable(std::string_view path);

} // namespace kav::platform
