/*
 * Sleeps in poll on two handles, an inotify queue and an eventfd, so that one call to wait()
 * covers both folder changes and wake-ups from other threads. watch() translates the Change bits
 * into inotify flags, and readEvents() translates what the kernel reports back into Change bits.
 * Both handles are non-blocking, which lets wait() empty the queue without getting stuck.
 */
#include "platform/FolderWatch.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kav::platform {
namespace {

uint32_t inotifyMask(uint32_t changes) {
    // IN_ONLYDIR makes the watch fail on a path that is not a folder.
    uint32_t mask = IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
    if (changes & FolderWatch::kWritten) mask |= IN_CLOSE_WRITE;
    if (changes & FolderWatch::kMovedIn) mask |= IN_MOVED_TO;
    if (changes & FolderWatch::kMovedOut) mask |= IN_MOVED_FROM;
    if (changes & FolderWatch::kDeleted) mask |= IN_DELETE;
    if (changes & FolderWatch::kCreated) mask |= IN_CREATE;
    return mask;
}

uint32_t changeBits(uint32_t mask) {
    uint32_t what = 0;
    if (mask & IN_CLOSE_WRITE) what |= FolderWatch::kWritten;
    if (mask & IN_MOVED_TO) what |= FolderWatch::kMovedIn;
    if (mask & IN_MOVED_FROM) what |= FolderWatch::kMovedOut;
    if (mask & IN_DELETE) what |= FolderWatch::kDeleted;
    if (mask & IN_CREATE) what |= FolderWatch::kCreated;
    if (mask & IN_Q_OVERFLOW) what |= FolderWatch::kLost;
    if (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
        what |= FolderWatch::kFolderGone;
    return what;
}

} // namespace

FolderWatch::FolderWatch() {
    notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notify_ < 0) error_ = errno;
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) error_ = errno;
}

FolderWatch::~FolderWatch() {
    if (notify_ >= 0) ::close(notify_);
    if (wake_ >= 0) ::close(wake_);
}

int FolderWatch::watch(std::string_view folder, uint32_t changes) {
    if (notify_ < 0) return -1;
    const std::string path(folder);
    // Watching the same folder again gives the same number, and the new mask replaces the old one.
    const int wd = ::inotify_add_watch(notify_, path.c_str(), inotifyMask(changes));
    if (wd < 0) error_ = errno;
    return wd;
}

void FolderWatch::wake() {
    if (wake_ < 0) return;
    const uint64_t one = 1;
    // Each call adds one to the counter. If the counter is full the write fails, but the handle is
    // readable then anyway.
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool FolderWatch::wait(int64_t timeoutMs, std::vector<Event>& out) {
    pollfd fds[2] = {{notify_, POLLIN, 0}, {wake_, POLLIN, 0}};
    // Every negative value means no time-out; longer waits than poll can express are cut to
    // INT_MAX milliseconds.
    const int timeout = timeoutMs < 0 ? -1 : int(std::min<int64_t>(timeoutMs, INT_MAX));
    int n;
    do {
        n = ::poll(fds, 2, timeout);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        error_ = errno;
        return false;
    }
    if (fds[0].revents & POLLIN) readEvents(out);
    bool woken = false;
    if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        // One read takes the whole counter and sets it to zero, so three earlier wake() calls end
        // one wait(), not three.
        woken = ::read(wake_, &count, sizeof count) == ssize_t(sizeof count);
    }
    return woken;
}

void FolderWatch::readEvents(std::vector<Event>& out) {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t n = ::read(notify_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event header;
            std::memcpy(&header, buffer + at, sizeof header);
            const char* name = buffer + at + sizeof header;
            Event e;
            e.folder = header.wd;
            e.what = changeBits(header.mask);
            // The kernel pads names with zero bytes: a name of 6 characters may come with len 16,
            // so strnlen finds its end while `at` moves on by the full 16 + 16 = 32 bytes.
            if (header.len > 0) e.name.assign(name, ::strnlen(name, header.len));
            at += ssize_t(sizeof header + header.len);
            if (e.what != 0) out.push_back(std::move(e));
        }
    }
}

} // namespace kav::platform
