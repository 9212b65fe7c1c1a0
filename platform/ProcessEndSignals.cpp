/*
 * Carries a signal out of the handler, where few calls are allowed, to an ordinary thread. The
 * handler writes the signal number into a pipe; the watcher thread polls that pipe and a second
 * one through which stop() ends it. gSignalFd tells the handler where to write, and gWatching
 * keeps the process to one watcher at a time.
 */
#include "platform/ProcessEndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kav::platform {
namespace {

// The write end the handler reports to; -1 while nobody watches.
std::atomic<int> gSignalFd{-1};
std::atomic<bool> gWatching{false};

extern "C" void onEndSignal(int signalNumber) {
    // The interrupted code may be about to read errno, so the calls below must not change it.
    const int saved = errno;
    // Back to the default action first, so a second signal is not lost in a busy end.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &dfl, nullptr);
    const int fd = gSignalFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

void restoreDefaults() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGINT, &dfl, nullptr);
    ::sigaction(SIGTERM, &dfl, nullptr);
}

} // namespace

ProcessEndSignals::~ProcessEndSignals() {
    stop();
}

bool ProcessEndSignals::start(std::function<void(int)> onSignal) {
    bool expected = false;
    if (!gWatching.compare_exchange_strong(expected, true)) return false;
    int signalPipe[2];
    int stopPipe[2];
    // Non-blocking, so the handler cannot hang on a full pipe.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gWatching = false;
        return false;
    }
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        gWatching = false;
        return false;
    }
    // Set before the handlers are installed, so that a signal arriving right after finds the pipe.
    gSignalFd = signalPipe[1];
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    stopFd_ = stopPipe[1];
    const int readFd = signalPipe[0];
    const int writeFd = signalPipe[1];
    const int stopRead = stopPipe[0];
    watcher_ = std::thread([readFd, writeFd, stopRead, onSignal = std::move(onSignal)] {
        bool reported = false;
        for (;;) {
            pollfd p[2] = {{readFd, POLLIN, 0}, {stopRead, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (p[1].revents != 0) break;
            unsigned char byte = 0;
            // Both signals may arrive, yet the callback runs once; later bytes are read and
            // dropped.
            if (::read(readFd, &byte, 1) == 1 && !reported) {
                reported = true;
                if (onSignal) onSignal(int(byte));
            }
        }
        gSignalFd = -1;
        ::close(readFd);
        ::close(writeFd);
        ::close(stopRead);
    });
    return true;
}

void ProcessEndSignals::stop() {
    if (stopFd_ < 0) return;
    // The defaults come back first, so no new handler call starts while the watcher closes the
    // pipes. The join then waits for a callback still running, so stop() must not be called from
    // onSignal.
    restoreDefaults();
    [[maybe_unused]] ssize_t n = ::write(stopFd_, "x", 1);
    if (watcher_.joinable()) watcher_.join();
    ::close(stopFd_);
    stopFd_ = -1;
    gWatching = false;
}

} // namespace kav::platform
