#pragma once
// A listening TCP socket on the loopback address, for servers that tests start themselves.
#include "platform/TcpConnection.h"

namespace kav::platform {

class TcpListener {
public:
    // Port 0 lets the system choose; check isOpen() and port().
    explicit TcpListener(uint16_t port = 0);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    uint16_t port() const { return port_; }
    // The next client, or a closed connection after timeoutMs.
    TcpConnection accept(int timeoutMs);
    void close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

} // namespace kav::platform
