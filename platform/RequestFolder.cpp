#include "platform/RequestFolder.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {
namespace {

// Where the players watching a folder hold their shared lock.
constexpr const char* kPresenceFile = ".kav-watchers";

int flockRetry(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

bool renameNoReplace(int dir, const std::string& from, const std::string& to) {
    return ::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0;
}

// File systems that cannot rename without replacing answer EINVAL.
bool noReplaceUnsupported() {
    return errno == EINVAL || errno == ENOSYS;
}

} // namespace

RequestFolder::~RequestFolder() {
    close();
}

RequestFolder::RequestFolder(RequestFolder&& other) noexcept
    : fd_(other.fd_), presence_(other.presence_) {
    other.fd_ = -1;
    other.presence_ = -1;
}

RequestFolder& RequestFolder::operator=(RequestFolder&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        presence_ = other.presence_;
        other.fd_ = -1;
        other.presence_ = -1;
    }
    return *this;
}

void RequestFolder::close() {
    if (presence_ >= 0) ::close(presence_);
    if (fd_ >= 0) ::close(fd_);
    presence_ = -1;
    fd_ = -1;
}

RequestFolder RequestFolder::open(std::string_view path) {
    RequestFolder folder;
    const std::string p(path);
    do {
        folder.fd_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (folder.fd_ < 0 && errno == EINTR);
    return folder;
}

std::vector<std::string> RequestFolder::names() const {
    std::vector<std::string> out;
    if (fd_ < 0) return out;
    // The listing gets a handle of its own, reading from the start.
    const int dup = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dup < 0) return out;
    DIR* dir = ::fdopendir(dup);
    if (!dir) {
        ::close(dup);
        return out;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") out.emplace_back(name);
    }
    ::closedir(dir);
    return out;
}

std::optional<RequestFolder::FileId> RequestFolder::identity(std::string_view name) const {
    const std::string n(name);
    struct stat st {};
    if (fd_ < 0 || ::fstatat(fd_, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return FileId{uint64_t(st.st_dev), uint64_t(st.st_ino),
                  int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool RequestFolder::isPlainFile(std::string_view name) const {
    const std::string n(name);
    struct stat st {};
    return fd_ >= 0 && ::fstatat(fd_, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

bool RequestFolder::take(std::string_view name, std::string_view as) {
    if (fd_ < 0) return false;
    const std::string from(name), to(as);
    if (renameNoReplace(fd_, from, to)) return true;
    // Without the flag a plain rename is as good: `as` is the taker's own name, and of
    // several renames of one name only one finds it.
    return noReplaceUnsupported() && ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0;
}

bool RequestFolder::putBack(std::string_view as, std::string_view name) {
    if (fd_ < 0) return false;
    const std::string from(as), to(name);
    if (renameNoReplace(fd_, from, to)) return true;
    if (!noReplaceUnsupported()) return false;
    // A link fails when the name exists, so a newer file of that name stays.
    if (::linkat(fd_, from.c_str(), fd_, to.c_str(), 0) != 0) return false;
    ::unlinkat(fd_, from.c_str(), 0);
    return true;
}

RequestFolder::ReadStatus RequestFolder::readExact(std::string_view name,
                                                   std::span<std::byte> out) const {
    if (fd_ < 0) return ReadStatus::failed;
    const std::string n(name);
    int fd;
    do {
        fd = ::openat(fd_, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::missing;
        return errno == ELOOP ? ReadStatus::link : ReadStatus::failed;
    }
    struct stat st {};
    ReadStatus status = ReadStatus::ok;
    if (::fstat(fd, &st) != 0)
        status = ReadStatus::failed;
    else if (!S_ISREG(st.st_mode))
        status = ReadStatus::notAFile;
    else if (uint64_t(st.st_size) != out.size())
        status = ReadStatus::wrongSize;
    size_t done = 0;
    while (status == ReadStatus::ok && done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            status = got == 0 ? ReadStatus::wrongSize : ReadStatus::failed;
        else
            done += size_t(got);
    }
    // A file that grew since it was measured is not the request it was.
    std::byte more;
    if (status == ReadStatus::ok && ::read(fd, &more, 1) != 0) status = ReadStatus::wrongSize;
    ::close(fd);
    return status;
}

bool RequestFolder::remove(std::string_view name) {
    const std::string n(name);
    return fd_ >= 0 && ::unlinkat(fd_, n.c_str(), 0) == 0;
}

bool RequestFolder::join() {
    if (fd_ < 0) return true;
    if (presence_ < 0) {
        do {
            presence_ =
                ::openat(fd_, kPresenceFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        } while (presence_ < 0 && errno == EINTR);
        // Without the file no other player shows either: behave as the only one.
        if (presence_ < 0) return true;
    }
    const bool alone = flockRetry(presence_, LOCK_EX | LOCK_NB) == 0;
    flockRetry(presence_, LOCK_SH);
    return alone;
}

bool RequestFolder::leave() {
    if (presence_ < 0) return true;
    const bool last = flockRetry(presence_, LOCK_EX | LOCK_NB) == 0;
    ::close(presence_);
    presence_ = -1;
    return last;
}

} // namespace kav::platform
