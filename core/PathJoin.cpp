/*
 * Builds and shortens path strings as plain text, without consulting the file system.
 */
#include "core/PathJoin.h"

#include <algorithm>

namespace kav {

std::string cutPath(std::string_view path) {
    return std::string(path.substr(0, std::min(path.size(), kMaxPathChars)));
}

std::string joinPath(std::string_view first, std::string_view second) {
    std::string out(first);
    // With an empty first part, "a.ini" stays "a.ini" and does not become "/a.ini".
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
    out += second;
    if (out.size() > kMaxPathChars) out.resize(kMaxPathChars);
    return out;
}

} // namespace kav
