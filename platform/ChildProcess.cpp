/*
 * Starts a program with a pipe as its standard input, feeds it, and collects its exit status. A
 * started child keeps its process id and the pipe's write end in the object, and both are reset to
 * -1 once given up, which is how later calls tell that nothing is left to do. The status can be
 * reaped only once, so hasEnded() stores it for finish(), which the destructor and move assignment
 * also run.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kav::platform {
namespace {

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

int exitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) thus reports 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the whole
// program; it is blocked in this thread for the write and a signal it raised is taken
// back, so only EPIPE remains.
class SigPipeGuard {
public:
    SigPipeGuard() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
        sigset_t pending;
        sigpending(&pending);
        // Looked up after blocking and before the write: a SIGPIPE already waiting here is not
        // ours and must stay pending.
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigPipeGuard() {
        // The signal has to be consumed before the old mask returns, or unblocking would deliver
        // it. The zero timeout keeps this from waiting when none is pending.
        if (raised_ && !wasPending_) {
            timespec zero{};
            while (sigtimedwait(&set_, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void raised() { raised_ = true; }

private:
    sigset_t set_{};
    sigset_t old_{};
    bool wasPending_ = false;
    bool raised_ = false;
};

} // namespace

ChildProcess::~ChildProcess() {
    finish(3000);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), inputFd_(other.inputFd_), endedStatus_(other.endedStatus_) {
    // The source must give up pid and descriptor, or its destructor would close our pipe and reap
    // or kill our child.
    other.pid_ = -1;
    other.inputFd_ = -1;
    other.endedStatus_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child held so far is ended first, which can take up to three seconds.
        finish(3000);
        pid_ = other.pid_;
        inputFd_ = other.inputFd_;
        endedStatus_ = other.endedStatus_;
        other.pid_ = -1;
        other.inputFd_ = -1;
        other.endedStatus_ = -1;
    }
    return *this;
}

ChildProcess ChildProcess::startWithInputPipe(const std::vector<std::string>& argv,
                                              size_t pipeBytes, Output output) {
    ChildProcess child;
    if (argv.empty() || argv[0].empty()) return child;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return child;
    // The result is not checked: with another capacity writeInput() merely blocks sooner or later.
    if (pipeBytes > 0) ::fcntl(fds[1], F_SETPIPE_SZ, int(pipeBytes));

    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the spawn call; the extra slot holds
    // the null that ends the vector.
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy; every other descriptor of ours is
    // close-on-exec, so the child holds no copy of the write end and sees end of input.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    if (output == Output::discarded) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    // Blocked and ignored signals are inherited through exec, so the child is given an empty mask
    // and the default SIGPIPE whatever the calling thread has set.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    // Our copy of the read end is gone by now on both paths; if it stayed open, writing to a dead
    // child would fill the pipe and block instead of failing with EPIPE.
    if (rc != 0) {
        ::close(fds[1]);
        return child;
    }
    child.pid_ = pid;
    child.inputFd_ = fds[1];
    return child;
}

bool ChildProcess::writeInput(std::span<const std::byte> data) {
    if (inputFd_ < 0) return false;
    SigPipeGuard guard;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(inputFd_, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Only EPIPE comes with a signal to take back; every other error closes the pipe just
            // the same.
            if (errno == EPIPE) guard.raised();
            closeFd(inputFd_);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

void ChildProcess::closeInput() {
    closeFd(inputFd_);
}

bool ChildProcess::hasEnded() {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    // Clearing pid_ after the reaping matters, as the system may give the number to another
    // process that finish() would then wait for or kill.
    endedStatus_ = r == pid_ ? exitCode(status) : -1;
    pid_ = -1;
    return true;
}

int ChildProcess::finish(int waitMs) {
    closeInput();
    if (pid_ <= 0) {
        // The stored status is handed out once; a further finish() returns -1.
        const int status = endedStatus_;
        endedStatus_ = -1;
        return status;
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (r < 0 && errno != EINTR) {
            pid_ = -1;
            return -1;
        }
        // Checked after the poll, so a wait of 0 ms still notices a child that has already ended.
        // After the kill a blocking wait reaps it, leaving no zombie.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    return exitCode(status);
}

} // namespace kav::platform
