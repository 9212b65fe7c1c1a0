#pragma once
// A listening Unix stream socket at a path. The socket file is made open to the owner and
// the group only; what guards it in the end is the folder it lies in. The file is
// removed when the listener closes, unless another listener has taken the path since.
#include "platform/UnixSocket.h"

#include <string>
#include <string_view>

namespace kav::platform {

class UnixSocketListener {
public:
    UnixSocketListener() = default;
    ~UnixSocketListener();
    UnixSocketListener(const UnixSocketListener&) = delete;
    UnixSocketListener& operator=(const UnixSocketListener&) = delete;

    // Binds and listens at `path`. A socket file left there by a listener that is gone is
    // replaced (the caller makes sure nobody answers on it); any other file stays and
    // the listen fails. False with lastError() on failure.
    bool listen(std::string_view path);

    bool isListening() const { return fd_ >= 0; }
    int lastError() const { return error_; }
    const std::string& path() const { return path_; }

    // Waits for the next connection; a closed socket when wake() was called (or on an
    // error). wake() stays in force, so a later accept() returns at once as well.
    UnixSocket accept();
    // Makes accept() return; safe from any thread.
    void wake();
    // Stops listening and removes the socket file.
    void close();

private:
    int fd_ = -1;
    int wakeFd_ = -1;
    int error_ = 0;
    std::string path_;
    // The socket file this listener made, so that close() removes no other.
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

} // namespace kav::platform
