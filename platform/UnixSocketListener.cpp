/*
 * Binds a Unix stream socket to a path and hands out its connections one at a time. listen() sets
 * up the socket and an eventfd, accept() polls both, and wake() makes the eventfd readable to end
 * the wait. fd_ is set last, so while it is 0 or more the eventfd, the path and the file's
 * identity are valid too.
 */
#include "platform/UnixSocketListener.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kav::platform {

UnixSocketListener::~UnixSocketListener() {
    close();
}

bool UnixSocketListener::listen(std::string_view path) {
    close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // On Linux sun_path has 108 bytes, so a path of 107 characters fits with its ending zero and
    // one of 108 is refused.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        error_ = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    const std::string p(path);
    struct stat st {};
    // lstat() does not follow links, so a symbolic link to a socket counts as another kind of file
    // and stays.
    if (::lstat(p.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error_ = EEXIST;
            return false;
        }
        ::unlink(p.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    // The mode is narrowed before listen(), since until then the kernel refuses every connection.
    // The second lstat() records the new file, which close() compares later.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(p.c_str(), 0660) != 0 || ::lstat(p.c_str(), &st) != 0 || ::listen(fd, 16) != 0) {
        error_ = errno;
        ::close(fd);
        return false;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        error_ = errno;
        ::close(fd);
        ::unlink(p.c_str());
        return false;
    }
    fd_ = fd;
    path_ = p;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    error_ = 0;
    return true;
}

UnixSocket UnixSocketListener::accept() {
    while (fd_ >= 0) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int rc = ::poll(p, 2, -1);
        if (rc < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return UnixSocket();
        }
        // The eventfd is tested first and its counter is never read, so a wake() wins over a
        // waiting client and stays in force.
        if (p[1].revents != 0) return UnixSocket();
        if (p[0].revents == 0) continue;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) return UnixSocket(client);
        // A client that gave up before we took it: wait again.
        if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
        // Out of descriptors or memory for a moment: the connection stays queued, so
        // pause instead of spinning on it.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        error_ = errno;
        return UnixSocket();
    }
    return UnixSocket();
}

void UnixSocketListener::wake() {
    if (wakeFd_ < 0) return;
    const uint64_t one = 1;
    // The write cannot block, and it fails on a full counter only when the eventfd is readable
    // already, so the result can be ignored.
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void UnixSocketListener::close() {
    if (fd_ < 0) return;
    struct stat st {};
    // Device and inode together tell our file from one that another listener has since made at the
    // same path.
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(path_.c_str());
    ::close(fd_);
    ::close(wakeFd_);
    fd_ = -1;
    wakeFd_ = -1;
    path_.clear();
}

} // namespace kav::platform
