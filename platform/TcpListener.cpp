#include "platform/TcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kav::platform {

TcpListener::TcpListener(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // getsockname writes the bound address back into addr, which turns a requested port 0 into the
    // one the system chose.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    port_ = ntohs(addr.sin_port);
}

TcpListener::~TcpListener() {
    close();
}

void TcpListener::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

TcpConnection TcpListener::accept(int timeoutMs) {
    if (fd_ < 0) return TcpConnection();
    pollfd p{fd_, POLLIN, 0};
    // A time-out and a failure look alike to the caller: a closed connection whose lastError() is
    // 0. A negative timeoutMs waits without limit.
    if (::poll(&p, 1, timeoutMs) <= 0) return TcpConnection();
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? TcpConnection() : TcpConnection(fd);
}

} // namespace kav::platform
