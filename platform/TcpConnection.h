#pragma once
// One TCP client connection with time limits on every wait, for line-based dialogues with
// a server (the disc lookup). Every wait goes in steps of 200 ms and asks `cancelled`
// between them, so a user's cancel ends it. Sends never raise SIGPIPE.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kav::platform {

class TcpConnection {
public:
    using Cancelled = std::function<bool()>;
    static constexpr int kStepMs = 200;

    TcpConnection() = default;
    ~TcpConnection();
    TcpConnection(TcpConnection&& other) noexcept;
    TcpConnection& operator=(TcpConnection&& other) noexcept;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Resolves `host` (a dotted or colon address first, else by name) and connects without
    // blocking, for at most timeoutMs; check isOpen(). lastError(): ETIMEDOUT, ECANCELED,
    // EHOSTUNREACH for a name that does not resolve, or the connect's own errno.
    static TcpConnection connect(std::string_view host, uint16_t port, int timeoutMs,
                                 const Cancelled& cancelled = {});
    // Takes over a connected descriptor (a listener's accept).
    explicit TcpConnection(int fd) : fd_(fd) {}

    bool isOpen() const { return fd_ >= 0; }
    int lastError() const { return error_; }

    bool sendAll(std::string_view data, int timeoutMs, const Cancelled& cancelled = {});
    // The next line without its line feed, carriage returns dropped, cut to `maxChars`.
    // False at the end of the stream (when nothing of a line came), on an error, when
    // timeoutMs passes before the line feed, or on a cancel.
    bool readLine(std::string& line, int timeoutMs, size_t maxChars,
                  const Cancelled& cancelled = {});
    void close();

private:
    // Waits for `events` until deadline; false on time-out (ETIMEDOUT) or cancel (ECANCELED).
    bool waitFor(short events, int64_t deadlineMs, const Cancelled& cancelled);

    int fd_ = -1;
    int error_ = 0;
    std::string pending_; // received bytes after the last line handed out
    bool ended_ = false;
};

} // namespace kav::platform
