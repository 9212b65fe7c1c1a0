/*
 * Starts a child process and follows it to its end with waitpid. The object carries the duty to
 * reap: start() sets the pid, waitFor() collects the status and sets ended_, and release(), run by
 * the destructor and by move assignment, passes a child not yet reaped to a background thread. A
 * moved-from object has pid -1, so the duty moves along and is not done twice.
 */
#include "platform/StartedProcess.h"

#include "platform/ProcessStart.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kav::platform {
namespace {

// Puts both kinds of end into one number: exit(3) gives 3, an end by SIGKILL (9) gives 128 + 9 =
// 137.
int exitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

StartedProcess::~StartedProcess() {
    release();
}

StartedProcess::StartedProcess(StartedProcess&& other) noexcept
    : pid_(other.pid_), ended_(other.ended_), status_(other.status_) {
    other.pid_ = -1;
}

StartedProcess& StartedProcess::operator=(StartedProcess&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = other.pid_;
        ended_ = other.ended_;
        status_ = other.status_;
        other.pid_ = -1;
    }
    return *this;
}

void StartedProcess::release() {
    // Once ended_ is set the pid has been given back and the kernel may reuse it, so it must not
    // be waited for again.
    if (pid_ > 0 && !ended_) {
        // No zombie is left behind when it ends after its owner let go of it.
        std::thread([pid = pid_] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    pid_ = -1;
}

StartedProcess StartedProcess::start(const std::vector<std::string>& argv) {
    StartedProcess p;
    if (argv.empty() || argv[0].empty()) return p;
    const int pid = spawnInOwnSession(argv[0], argv, true, false);
    if (pid > 0) p.pid_ = pid;
    return p;
}

bool StartedProcess::waitFor(int waitMs) {
    if (pid_ <= 0) return false;
    if (ended_) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            status_ = exitCode(status);
            return true;
        }
        if (r < 0 && errno != EINTR) {
            // Reaped elsewhere: it has ended, with a status nobody can tell.
            ended_ = true;
            return true;
        }
        // Tested after the first waitpid, so waitFor(0) is a single look that does not sleep.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace kav::platform
