#pragma once
// The test end of a FIFO that speaks the records of the Linux joystick API, standing in
// for /dev/input/js0.
#include <cstdint>
#include <fcntl.h>
#include <linux/joystick.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::test {

class FakeJoystick {
public:
    explicit FakeJoystick(const std::string& path) {
        ::mkfifo(path.c_str(), 0600);
        // Read and write: opening does not wait for a reader.
        fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~FakeJoystick() {
        if (fd_ >= 0) ::close(fd_);
    }
    FakeJoystick(const FakeJoystick&) = delete;
    FakeJoystick& operator=(const FakeJoystick&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool send(uint8_t type, uint8_t number, int16_t value) {
        const js_event e{0, value, type, number};
        return write(&e, sizeof e);
    }
    // Button `number` (0 is button 1) pressed or released.
    bool button(int number, bool pressed) {
        return send(JS_EVENT_BUTTON, uint8_t(number), pressed ? 1 : 0);
    }
    bool write(const void* bytes, size_t n) { return ::write(fd_, bytes, n) == ssize_t(n); }

private:
    int fd_ = -1;
};

} // namespace kav::test
