#include "platform/FileLock.h"

#include <algorithm>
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
std::array<std::mutex, 64>& stripes() {
    static std::array<std::mutex, 64> all;
    return all;
}

size_t stripeOf(std::string_view path) {
    return std::hash<std::string_view>{}(path) % stripes().size();
}

std::mutex& mutexFor(std::string_view path) {
    return stripes()[stripeOf(path)];
}

// The folder opened and locked exclusively, or -1.
int lockFolder(const std::string& folder) {
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc < 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string folderOf(std::string_view filePath) {
    size_t slash = filePath.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(filePath.substr(0, slash));
}

FileWriteLock::FileWriteLock(std::string_view filePath)
    : inProcess_(mutexFor(filePath)), folderFd_(lockFolder(folderOf(filePath))) {}

FileWriteLock::~FileWriteLock() {
    if (folderFd_ >= 0) ::close(folderFd_); // drops the flock
}

FileWriteLocks::FileWriteLocks(std::span<const std::string> filePaths) {
    // Stripes in index order, then folders in name order: the order every holder uses.
    std::vector<size_t> taken;
    std::vector<std::string> folders;
    for (const std::string& p : filePaths) {
        taken.push_back(stripeOf(p));
        folders.push_back(folderOf(p));
    }
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    for (size_t s : taken) inProcess_.emplace_back(stripes()[s]);
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (std::string& f : folders) {
        const int fd = lockFolder(f);
        folders_.emplace_back(std::move(f), fd);
    }
}

FileWriteLocks::~FileWriteLocks() {
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        if (it->second >= 0) ::close(it->second);
}

bool FileWriteLocks::locked(std::string_view filePath) const {
    const std::string folder = folderOf(filePath);
    for (const auto& [f, fd] : folders_)
        if (f == folder) return fd >= 0;
    return false;
}

} // namespace kav::platform
