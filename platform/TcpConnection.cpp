/*
 * Runs a TCP client dialogue without blocking in the socket calls: they are tried first, and
 * waitFor() is entered only when one cannot go on. connect() walks the resolved addresses,
 * sendAll() repeats partial sends, and readLine() cuts lines out of pending_, which carries bytes
 * received beyond one line over to the next call. Each turns its time limit into one absolute
 * deadline that its waits share. The descriptor has one owner at a time.
 */
#include "platform/TcpConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kav::platform {
namespace {

// Deadlines use the steady clock, so setting the wall clock neither shortens nor stretches a wait.
int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Frees the resolver's list on every way out of connect().
struct AddrInfoList {
    addrinfo* list = nullptr;
    ~AddrInfoList() {
        if (list) ::freeaddrinfo(list);
    }
};

} // namespace

TcpConnection::~TcpConnection() {
    close();
}

TcpConnection::TcpConnection(TcpConnection&& o) noexcept
    : fd_(o.fd_), error_(o.error_), pending_(std::move(o.pending_)), ended_(o.ended_) {
    // Without this the destructor of the moved-from object would close the descriptor now owned
    // here.
    o.fd_ = -1;
}

TcpConnection& TcpConnection::operator=(TcpConnection&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        error_ = o.error_;
        pending_ = std::move(o.pending_);
        ended_ = o.ended_;
        o.fd_ = -1;
    }
    return *this;
}

// Drops leftover input and the end mark, but keeps error_, so connect() can close a failed attempt
// and still report the reason.
void TcpConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pending_.clear();
    ended_ = false;
}

bool TcpConnection::waitFor(short events, int64_t deadlineMs, const Cancelled& cancelled) {
    for (;;) {
        // Asked before the deadline is looked at, so a cancel wins when both apply.
        if (cancelled && cancelled()) {
            error_ = ECANCELED;
            return false;
        }
        const int64_t left = deadlineMs - steadyMs();
        if (left <= 0) {
            error_ = ETIMEDOUT;
            return false;
        }
        pollfd p{fd_, events, 0};
        // The step bounds how late a cancel is noticed: with 450 ms left, the polls last about
        // 200, 200 and 50 ms.
        const int rc = ::poll(&p, 1, int(std::min<int64_t>(left, kStepMs)));
        // An error or hang-up also counts as ready; the caller's next socket call finds out which
        // it was.
        if (rc > 0) return true;
        if (rc < 0 && errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

TcpConnection TcpConnection::connect(std::string_view host, uint16_t port, int timeoutMs,
                                     const Cancelled& cancelled) {
    TcpConnection c;
    const int64_t deadline = steadyMs() + timeoutMs;
    const std::string h(host);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    // A dotted address is taken as it stands; only a name asks the resolver.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    AddrInfoList found;
    if (::getaddrinfo(h.c_str(), service.c_str(), &hints, &found.list) != 0) {
        hints.ai_flags = AI_NUMERICSERV;
        if (h.empty() || ::getaddrinfo(h.c_str(), service.c_str(), &hints, &found.list) != 0) {
            c.error_ = EHOSTUNREACH;
            return c;
        }
    }
    c.error_ = EHOSTUNREACH;
    for (addrinfo* a = found.list; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                a->ai_protocol);
        if (fd < 0) {
            c.error_ = errno;
            continue;
        }
        c.fd_ = fd;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            if (c.waitFor(POLLOUT, deadline, cancelled)) {
                // Writable means only that the connect has finished, not that it succeeded;
                // SO_ERROR holds the outcome.
                int soError = 0;
                socklen_t len = sizeof soError;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                rc = soError == 0 ? 0 : -1;
                if (rc != 0) c.error_ = soError;
            } else {
                c.close();
                return c; // time-out and cancel end the whole attempt
            }
        } else if (rc != 0) {
            c.error_ = errno;
        }
        if (rc == 0) {
            c.error_ = 0;
            return c;
        }
        // The next address gets a new socket. After the last one the caller sees the errno of the
        // latest failure.
        c.close();
    }
    return c;
}

// After a false return part of the data may already have been sent, so repeating the call with the
// same data can send that part twice.
bool TcpConnection::sendAll(std::string_view data, int timeoutMs, const Cancelled& cancelled) {
    if (fd_ < 0) return false;
    const int64_t deadline = steadyMs() + timeoutMs;
    while (!data.empty()) {
        // MSG_DONTWAIT is needed because a descriptor taken over by the constructor may be in
        // blocking mode, as those from TcpListener are.
        const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data.remove_prefix(size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(POLLOUT, deadline, cancelled)) return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_ = n < 0 ? errno : EPIPE;
            return false;
        }
    }
    return true;
}

bool TcpConnection::readLine(std::string& line, int timeoutMs, size_t maxChars,
                             const Cancelled& cancelled) {
    line.clear();
    if (fd_ < 0) return false;
    const int64_t deadline = steadyMs() + timeoutMs;
    for (;;) {
        const size_t lf = pending_.find('\n');
        // Bytes left at the end of the stream without a line feed still count as a line: "ab" and
        // then the end gives "ab", and the next call returns false with error 0.
        if (lf != std::string::npos || (ended_ && !pending_.empty())) {
            const size_t end = lf == std::string::npos ? pending_.size() : lf;
            // Only kept characters count towards the limit. With maxChars 4, "ab\rcdef\n" gives
            // "abcd", and the erase below drops the rest of that line.
            for (size_t i = 0; i < end && line.size() < maxChars; ++i)
                if (pending_[i] != '\r') line.push_back(pending_[i]);
            pending_.erase(0, lf == std::string::npos ? end : end + 1);
            return true;
        }
        if (ended_) {
            error_ = 0;
            return false;
        }
        // A line far longer than anyone keeps is read on, but not stored.
        if (pending_.size() > 65536) {
            // Reached only when pending_ holds no line feed, so all of it belongs to one line, and
            // its first maxChars characters are enough for what is handed out later.
            std::string kept;
            for (char ch : pending_)
                if (ch != '\r' && kept.size() < maxChars) kept.push_back(ch);
            pending_ = kept.substr(0, std::min(kept.size(), maxChars));
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            pending_.append(buffer, size_t(n));
        } else if (n == 0) {
            // Goes round the loop once more instead of returning, so that an unfinished last line
            // is handed out first.
            ended_ = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(POLLIN, deadline, cancelled)) return false;
        } else if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

} // namespace kav::platform
