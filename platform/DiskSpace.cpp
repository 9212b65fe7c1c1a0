/*
 * Multiplies the blocks open to unprivileged users by the fragment size, widening both first so
 * the product is 64-bit.
 */
#include "platform/DiskSpace.h"

#include <string>
#include <sys/statvfs.h>

namespace kav::platform {

std::optional<uint64_t> freeBytesAvailable(std::string_view path) {
    struct statvfs info {};
    if (::statvfs(std::string(path).c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

} // namespace kav::platform
