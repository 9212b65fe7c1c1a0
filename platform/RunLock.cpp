/*
 * Guards a start with flock on a file that open() creates or reuses. An object goes from open() to
 * acquire() or tryAcquire() and then release(), with held_ recording whether it has the lock.
 * Moving hands over the descriptor together with the lock.
 */
#include "platform/RunLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {

RunLock::~RunLock() {
    if (fd_ >= 0) ::close(fd_);
}

RunLock::RunLock(RunLock&& other) noexcept
    : fd_(other.fd_), error_(other.error_), held_(other.held_) {
    // The source must let go of the descriptor, or its destructor would close it under the new
    // owner.
    other.fd_ = -1;
    other.held_ = false;
}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        error_ = other.error_;
        held_ = other.held_;
        other.fd_ = -1;
        other.held_ = false;
    }
    return *this;
}

RunLock RunLock::open(std::string_view path) {
    RunLock lock;
    const std::string p(path);
    // O_CLOEXEC matters for the lock: a started program that inherited the open file would keep it
    // locked after this process ended. O_NOFOLLOW refuses a symbolic link as the lock file.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_CREAT;
    int fd = ::open(p.c_str(), O_RDWR | flags, 0660);
    // flock needs no write access: a file another user made without group write still
    // serves as the lock.
    if (fd < 0 && errno == EACCES) fd = ::open(p.c_str(), O_RDONLY | flags, 0660);
    if (fd < 0) {
        lock.error_ = errno;
        return lock;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        lock.error_ = EINVAL;
        ::close(fd);
        return lock;
    }
    // The umask must not lock out the other users of the group.
    if (st.st_uid == ::geteuid() && (st.st_mode & 0777) != 0660) ::fchmod(fd, 0660);
    lock.fd_ = fd;
    return lock;
}

bool RunLock::lock(int how) {
    if (fd_ < 0) return false;
    if (held_) return true;
    int rc;
    while ((rc = ::flock(fd_, how)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // With LOCK_NB a lock held elsewhere ends here too, as EWOULDBLOCK.
        error_ = errno;
        return false;
    }
    held_ = true;
    return true;
}

bool RunLock::acquire() {
    return lock(LOCK_EX);
}

bool RunLock::tryAcquire() {
    return lock(LOCK_EX | LOCK_NB);
}

void RunLock::release() {
    if (!held_) return;
    ::flock(fd_, LOCK_UN);
    held_ = false;
}

} // namespace kav::platform
