#pragma once
// A program started on its own (a plug-in, an editor): an argument vector run without a
// shell, in a session of its own, with standard input from /dev/null and our standard
// output and error. The owner may wait for its end for a while, or leave it running.
#include <string>
#include <vector>

namespace kav::platform {

class StartedProcess {
public:
    StartedProcess() = default;
    // A process still running is left to run; it is reaped in the background when it ends.
    ~StartedProcess();
    StartedProcess(StartedProcess&& other) noexcept;
    StartedProcess& operator=(StartedProcess&& other) noexcept;
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    // Starts argv[0] (searched in PATH when it has no slash). Check started().
    static StartedProcess start(const std::vector<std::string>& argv);

    bool started() const { return pid_ > 0; }
    // True once the process has been seen to end.
    bool ended() const { return ended_; }
    // Waits up to `waitMs` for the end; true when it has ended.
    bool waitFor(int waitMs);
    // The exit status once ended (0..255, 128 + signal when a signal ended it), else -1.
    int exitStatus() const { return status_; }

private:
    void release();

    int pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

} // namespace kav::platform
