/*
 * Connects to a Unix stream socket and moves whole buffers over it. sendAll() and receiveAll() try
 * the socket first and enter waitFor() only when it would block, against one deadline for the
 * whole call. A failed transfer on an open socket leaves its reason in error_, which a later
 * success does not reset. Moving passes the descriptor on, so only its last owner closes it.
 */
#include "platform/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kav::platform {
namespace {

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

UnixSocket::~UnixSocket() {
    close();
}

UnixSocket::UnixSocket(UnixSocket&& other) noexcept : fd_(other.fd_), error_(other.error_) {
    other.fd_ = -1;
}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

void UnixSocket::stopReceiving() {
    // fd_ stays as it is; close() would free the number for reuse while another thread may still
    // be waiting on it.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RD);
}

void UnixSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

UnixSocket UnixSocket::connect(std::string_view path) {
    UnixSocket s;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero, which comes from the cleared addr: of the
    // 108 bytes on Linux, 107 can be used. An empty path gets the same error.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        s.error_ = ENAMETOOLONG;
        return s;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        s.error_ = errno;
        return s;
    }
    int rc;
    while ((rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr)) != 0 &&
           errno == EINTR) {
    }
    if (rc != 0) {
        s.error_ = errno;
        ::close(fd);
        return s;
    }
    s.fd_ = fd;
    return s;
}

bool UnixSocket::waitFor(short events, int64_t deadlineMs) {
    for (;;) {
        // Worked out anew in each round, so a poll interrupted by a signal does not lengthen the
        // wait.
        const int64_t left = deadlineMs - steadyMs();
        if (left <= 0) {
            error_ = ETIMEDOUT;
            return false;
        }
        pollfd p{fd_, events, 0};
        const int rc = ::poll(&p, 1, int(left));
        if (rc > 0) return true;
        if (rc < 0 && errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

bool UnixSocket::sendAll(std::span<const std::byte> data, int timeoutMs) {
    if (fd_ < 0) return false;
    const int64_t deadline = steadyMs() + timeoutMs;
    while (!data.empty()) {
        // The socket itself is in blocking mode after connect(); MSG_DONTWAIT lifts that for this
        // call, so waiting happens in waitFor() alone, where the deadline holds.
        const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data = data.subspan(size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(POLLOUT, deadline)) return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_ = n < 0 ? errno : EPIPE;
            return false;
        }
    }
    return true;
}

// On false, `out` may be partly filled, and those bytes are gone from the socket: if 3 of 8 came
// before the time-out, a new call starts with the fourth. An empty `out` succeeds without a
// receive.
bool UnixSocket::receiveAll(std::span<std::byte> out, int timeoutMs) {
    if (fd_ < 0) return false;
    const int64_t deadline = steadyMs() + timeoutMs;
    while (!out.empty()) {
        const ssize_t n = ::recv(fd_, out.data(), out.size(), MSG_DONTWAIT);
        if (n > 0) {
            out = out.subspan(size_t(n));
        } else if (n == 0) {
            // Zero sets the end of the stream apart from an error, even when some bytes had
            // already arrived.
            error_ = 0;
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(POLLIN, deadline)) return false;
        } else if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
    return true;
}

std::optional<PeerCredentials> UnixSocket::peer() const {
    ucred cred{};
    socklen_t len = sizeof cred;
    // A closed socket gives nothing without the kernel being asked.
    if (fd_ < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return std::nullopt;
    return PeerCredentials{int32_t(cred.pid), uint32_t(cred.uid), uint32_t(cred.gid)};
}

} // namespace kav::platform
