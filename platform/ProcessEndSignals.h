#pragma once
// SIGINT and SIGTERM turned into a call on a thread of our own, so that the program can
// end through its normal end sequence. After the first signal the default action is back:
// a second Ctrl-C ends a program whose end sequence hangs.
#include <functional>
#include <thread>

namespace kav::platform {

class ProcessEndSignals {
public:
    ProcessEndSignals() = default;
    // Stops watching and restores the default actions.
    ~ProcessEndSignals();
    ProcessEndSignals(const ProcessEndSignals&) = delete;
    ProcessEndSignals& operator=(const ProcessEndSignals&) = delete;

    // Calls `onSignal(signalNumber)` on the watcher thread for the first SIGINT or
    // SIGTERM. One watcher per process; false when one already runs or the handlers
    // could not be set.
    bool start(std::function<void(int)> onSignal);
    void stop();

private:
    std::thread watcher_;
    int stopFd_ = -1;
};

} // namespace kav::platform
