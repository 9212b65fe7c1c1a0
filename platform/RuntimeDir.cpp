/*
 * Picks the folder of a data root by path length, then makes or checks it on disk.
 * runtimeDirPath() prefers "/run" under the root and otherwise uses a hashed name; kindOf()
 * repeats the same length test, so that the path and the rules it is checked by agree. checked()
 * does the disk work, and its create argument decides whether a missing folder is made or
 * reported.
 */
#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {
namespace {

enum class Kind { shared, perUser };

std::string normalRoot(std::string_view dataRoot) {
    // Different spellings of one root must give one path and one hash: "/srv/a/../kav/" becomes
    // "/srv/kav".
    std::string root = std::filesystem::path(dataRoot).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// FNV-1a: stable across builds and machines, which std::hash is not.
std::string rootHash(std::string_view root) {
    // Programs find each other through this value, so any change here moves the fallback folder.
    // The multiplication wraps at 64 bits by design of the hash.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : root) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

bool fits(const std::string& folder, size_t longestFileName) {
    // The 1 is the slash: a 20-character file name leaves 86 characters for the folder, as 86 + 1
    // + 20 = 107.
    return folder.size() + 1 + longestFileName <= kMaxSocketPathChars;
}

Kind kindOf(std::string_view dataRoot, size_t longestFileName) {
    return fits(normalRoot(dataRoot) + "/run", longestFileName) ? Kind::shared : Kind::perUser;
}

RuntimeDir failure(const std::string& path, const std::string& why) {
    return {"", "runtime folder " + path + ": " + why};
}

RuntimeDir checked(const std::string& path, Kind kind, bool create) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link at this path is refused below as "not a
    // folder".
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return failure(path, std::strerror(errno));
        if (!create) return failure(path, "missing (no player has started)");
        const mode_t mode = kind == Kind::shared ? 02770 : 0700;
        // EEXIST means another process made the folder in between; the second lstat fetches what
        // is there now for the same checks.
        if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
            return failure(path, std::strerror(errno));
        if (::lstat(path.c_str(), &st) != 0) return failure(path, std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) return failure(path, "not a folder");
    const bool ours = st.st_uid == ::geteuid();
    if (kind == Kind::perUser) {
        if (!ours) return failure(path, "belongs to another user");
        if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
            return failure(path, std::strerror(errno));
    } else if (ours) {
        // The umask may have taken the group's rights; the setgid bit keeps the data
        // root's group on the lock and the sockets.
        if ((st.st_mode & 0777) != 0770 && ::chmod(path.c_str(), 02770) != 0)
            return failure(path, std::strerror(errno));
    } else if ((st.st_mode & 0007) != 0) {
        return failure(path, "open to every user");
    }
    // The mode bits do not tell whether the caller belongs to the folder's group; access() does.
    if (::access(path.c_str(), R_OK | W_OK | X_OK) != 0) return failure(path, std::strerror(errno));
    return {path, ""};
}

RuntimeDir runtimeDir(std::string_view dataRoot, size_t longestFileName, bool create) {
    return checked(runtimeDirPath(dataRoot, longestFileName), kindOf(dataRoot, longestFileName),
                   create);
}

} // namespace

std::string runtimeDirPath(std::string_view dataRoot, size_t longestFileName) {
    const std::string root = normalRoot(dataRoot);
    std::string shared = root + "/run";
    if (fits(shared, longestFileName)) return shared;
    const std::string hash = rootHash(root);
    // An unset, empty or relative value is passed over.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        std::string folder = normalRoot(xdg) + "/kav-" + hash;
        if (fits(folder, longestFileName)) return folder;
    }
    // All users share /tmp, so the user id keeps two users of one data root apart; with one common
    // name the second would fail the owner check.
    return "/tmp/kav-" + std::to_string(::geteuid()) + "-" + hash;
}

RuntimeDir prepareRuntimeDir(std::string_view dataRoot, size_t longestFileName) {
    return runtimeDir(dataRoot, longestFileName, true);
}

RuntimeDir findRuntimeDir(std::string_view dataRoot, size_t longestFileName) {
    return runtimeDir(dataRoot, longestFileName, false);
}

} // namespace kav::platform
