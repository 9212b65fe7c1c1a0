#pragma once
// One connected Unix stream socket, with whole-buffer sends and receives under a time
// limit. Sends never raise SIGPIPE.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kav::platform {

// Who is at the other end, as the kernel saw it when the connection was made.
struct PeerCredentials {
    int32_t pid = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
};

class UnixSocket {
public:
    UnixSocket() = default;
    explicit UnixSocket(int fd) : fd_(fd) {}
    ~UnixSocket();
    UnixSocket(UnixSocket&& other) noexcept;
    UnixSocket& operator=(UnixSocket&& other) noexcept;
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

    // Connects to the socket at `path`; check isOpen(). lastError() is ENOENT or
    // ECONNREFUSED when nobody listens there, ENAMETOOLONG for a path that does not fit.
    static UnixSocket connect(std::string_view path);

    bool isOpen() const { return fd_ >= 0; }
    int lastError() const { return error_; }

    // Sends all of `data`; false on an error, a closed peer or when `timeoutMs` passes.
    bool sendAll(std::span<const std::byte> data, int timeoutMs);
    // Fills all of `out`; false at the end of the stream, on an error or when `timeoutMs`
    // passes first (lastError() is ETIMEDOUT then, 0 at the end of the stream).
    bool receiveAll(std::span<std::byte> out, int timeoutMs);
    // The peer's process, user and group.
    std::optional<PeerCredentials> peer() const;
    // Ends the receiving side, keeping the descriptor: a receive waiting in another
    // thread ends at once as at the end of the stream, and sends still reach the peer.
    // Safe while another thread uses the socket.
    void stopReceiving();
    void close();

private:
    bool waitFor(short events, int64_t deadlineMs);

    int fd_ = -1;
    int error_ = 0;
};

} // namespace kav::platform
