#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {
namespace {

std::string normalRoot(std::string_view dataRoot) {
    // Different spellings of one root must give one path and one hash: "/srv/a/../kav/" becomes
    // "/srv/kav".
    std::string root = std::filesystem::path(dataRoot).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

bool fits(const std::string& folder, size_t longestFileName) {
    // The 1 is the slash: a 20-character file name leaves 86 characters for the folder, as 86 + 1
    // + 20 = 107.
    return folder.size() + 1 + longestFileName <= kMaxSocketPathChars;
}

RuntimeDir failure(const std::string& path, const std::string& why) {
    RuntimeDir dir;
    dir.error = "runtime folder " + path + ": " + why;
    return dir;
}

RuntimeDir runtimeDir(std::string_view dataRoot, size_t longestFileName, bool create) {
    const std::string path = runtimeDirPath(dataRoot);
    if (create && ::mkdir(path.c_str(), 02770) != 0 && errno != EEXIST)
        return failure(path, std::strerror(errno));
    // Everything below looks at the folder through this descriptor, so what is checked is
    // what the sockets go into.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return failure(path, "missing (no player has started)");
        if (errno == ELOOP || errno == ENOTDIR) return failure(path, "not a folder");
        return failure(path, std::strerror(errno));
    }
    RuntimeDir dir(path, fd); // closes the folder again on every refusal
    auto refuse = [&](const std::string& why) { return failure(path, why); };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (st.st_uid == ::geteuid()) {
        // The umask may have taken the group's rights; the setgid bit keeps the data
        // root's group on the lock and the sockets.
        if ((st.st_mode & 02777) != 02770 && ::fchmod(fd, 02770) != 0)
            return refuse(std::strerror(errno));
    } else if ((st.st_mode & 0007) != 0) {
        return refuse("open to every user");
    }
    if (::faccessat(fd, ".", R_OK | W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(std::strerror(errno));
    if (fits(path, longestFileName)) return dir;

    // Too long for a socket address: the same folder, by this process's descriptor.
    const std::string viaFd = "/proc/self/fd/" + std::to_string(fd);
    struct stat seen {};
    if (::stat(viaFd.c_str(), &seen) != 0 || seen.st_dev != st.st_dev || seen.st_ino != st.st_ino)
        return refuse("too long for a socket address, and /proc cannot shorten it");
    dir.path = viaFd;
    return dir;
}

} // namespace

RuntimeDir::~RuntimeDir() {
    if (fd_ >= 0) ::close(fd_);
}

RuntimeDir::RuntimeDir(RuntimeDir&& other) noexcept
    : path(std::move(other.path)), error(std::move(other.error)), fd_(other.fd_) {
    other.path.clear();
    other.fd_ = -1;
}

RuntimeDir& RuntimeDir::operator=(RuntimeDir&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path = std::move(other.path);
        error = std::move(other.error);
        fd_ = other.fd_;
        other.path.clear();
        other.fd_ = -1;
    }
    return *this;
}

std::string runtimeDirPath(std::string_view dataRoot) {
    return normalRoot(dataRoot) + "/run";
}

RuntimeDir prepareRuntimeDir(std::string_view dataRoot, size_t longestFileName) {
    return runtimeDir(dataRoot, longestFileName, true);
}

RuntimeDir findRuntimeDir(std::string_view dataRoot, size_t longestFileName) {
    return runtimeDir(dataRoot, longestFileName, false);
}

} // namespace kav::platform
