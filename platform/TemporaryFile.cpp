/*
 * Builds a name pattern, lets mkstemps create the file, and returns its path with the file already
 * closed.
 */
#include "platform/TemporaryFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace kav::platform {

std::optional<std::string> makeTemporaryFile(std::string_view folder, std::string_view prefix,
                                             std::string_view suffix) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += prefix;
    path += "XXXXXX";
    path += suffix;
    // mkstemps overwrites the six X in place, so it needs a writable, null-terminated copy; the
    // suffix length tells it where they end.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    const int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return std::string(name.data());
}

} // namespace kav::platform
