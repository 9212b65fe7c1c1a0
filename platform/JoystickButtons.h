#pragma once
// The buttons of a joystick through the Linux joystick API (/dev/input/js0 and the like):
// the device is read without blocking, and the state of its buttons follows the events it
// has sent. Anything that speaks the same event records (a FIFO in tests) will do.
#include <cstdint>
#include <optional>
#include <string>

namespace kav::platform {

class JoystickButtons {
public:
    explicit JoystickButtons(std::string path) : path_(std::move(path)) {}
    ~JoystickButtons();
    JoystickButtons(const JoystickButtons&) = delete;
    JoystickButtons& operator=(const JoystickButtons&) = delete;

    // Opens the device when it is not open, takes every event waiting and returns the
    // buttons 1 to 8 as bits 0 to 7 (1 pressed). Nothing while the device cannot be opened
    // or has gone (it is opened again at the next read); errno-style reason in lastError().
    std::optional<uint8_t> read();
    bool isOpen() const { return fd_ >= 0; }
    int lastError() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void close();

    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool fifo_ = false;
    uint8_t buttons_ = 0;
    // Bytes of an event record that arrived split.
    unsigned char partial_[8] = {};
    size_t partialBytes_ = 0;
};

} // namespace kav::platform
