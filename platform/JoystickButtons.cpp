#include "platform/JoystickButtons.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {

JoystickButtons::~JoystickButtons() {
    close();
}

void JoystickButtons::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    buttons_ = 0;
    partialBytes_ = 0;
}

std::optional<uint8_t> JoystickButtons::read() {
    if (fd_ < 0) {
        do {
            fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            error_ = errno;
            return std::nullopt;
        }
        // The driver opens with one record per button giving its state (JS_EVENT_INIT).
        buttons_ = 0;
        partialBytes_ = 0;
        struct stat st {};
        fifo_ = ::fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode);
    }
    static_assert(sizeof(js_event) == sizeof partial_);
    unsigned char buffer[64 * sizeof(js_event)];
    for (;;) {
        std::memcpy(buffer, partial_, partialBytes_);
        const ssize_t n = ::read(fd_, buffer + partialBytes_, sizeof buffer - partialBytes_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0) {
            // Unplugged (ENODEV) or broken: opened again at the next read.
            error_ = errno;
            close();
            return std::nullopt;
        }
        // A FIFO without a writer reads as its end: no news, the state stands. A device
        // that reads as ended has gone (a terminal that was hung up).
        if (n == 0 && fifo_) break;
        if (n == 0) {
            error_ = ENODEV;
            close();
            return std::nullopt;
        }
        const size_t have = partialBytes_ + size_t(n);
        size_t at = 0;
        for (; at + sizeof(js_event) <= have; at += sizeof(js_event)) {
            js_event e;
            std::memcpy(&e, buffer + at, sizeof e);
            if ((e.type & ~JS_EVENT_INIT) != JS_EVENT_BUTTON || e.number >= 8) continue;
            const auto bit = uint8_t(1u << e.number);
            buttons_ = e.value ? uint8_t(buttons_ | bit) : uint8_t(buttons_ & ~bit);
        }
        partialBytes_ = have - at;
        std::memcpy(partial_, buffer + at, partialBytes_);
    }
    return buttons_;
}

} // namespace kav::platform
