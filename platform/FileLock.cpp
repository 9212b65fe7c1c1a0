#include "platform/FileLock.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace kav::platform {
namespace {

// A fixed set of mutexes picked by hash: bounded memory however many files are written
// (a library holds many thousands of records), at the price of rare false sharing.
std::mutex& mutexFor(std::string_view path) {
    static std::array<std::mutex, 64> stripes;
    return stripes[std::hash<std::string_view>{}(path) % stripes.size()];
}

} // namespace

std::string folderOf(std::string_view filePath) {
    size_t slash = filePath.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(filePath.substr(0, slash));
}

FileWriteLock::FileWriteLock(std::string_view filePath) : inProcess_(mutexFor(filePath)) {
    std::string folder = folderOf(filePath);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc < 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    folderFd_ = fd;
}

FileWriteLock::~FileWriteLock() {
    if (folderFd_ >= 0) ::close(folderFd_); // drops the flock
}

} // namespace kav::platform
