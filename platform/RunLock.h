#pragma once
// The start guard: an flock on a lock file, held by at most one process (or one RunLock
// object) at a time. The lock belongs to the open file, so it is gone when the holder
// ends, however it ends; the file itself stays for the next start.
#include <string>
#include <string_view>

namespace kav::platform {

class RunLock {
public:
    RunLock() = default;
    ~RunLock();
    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&& other) noexcept;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Opens (creating, mode 0660) the lock file; check isOpen(). Takes no lock yet.
    static RunLock open(std::string_view path);

    bool isOpen() const { return fd_ >= 0; }
    bool held() const { return held_; }
    // errno of the failed open or lock.
    int lastError() const { return error_; }

    // Waits without limit until this object holds the lock; false on an error.
    bool acquire();
    // Takes the lock when nobody holds it; false at once otherwise.
    bool tryAcquire();
    // Lets the next waiter in; nothing when not held.
    void release();

private:
    bool lock(int how);

    int fd_ = -1;
    int error_ = 0;
    bool held_ = false;
};

} // namespace kav::platform
