#pragma once
// Which of a player's two threads runs time-critical. While the queue is full the filler
// sleeps and the completion thread is the one at risk: the first full queue of a run raises
// it. When blocks keep coming back (more than 33 in a row) without the filler finding the
// queue full, the filler is falling behind: it is raised until it fills the queue again and
// then goes below normal. Only a raise that took is undone; one the system refused is not
// tried again in the run, so the filler keeps its normal priority instead of ending below it.
#include "platform/ThreadPriority.h"

#include <atomic>
#include <cstdint>

namespace kav {

class FillerPriority {
public:
    // Sets a thread's priority (0: the calling thread); true when it took.
    using SetPriority = bool (*)(int threadId, platform::ThreadPriority priority);
    // From the 34th completion in a row without a full queue.
    static constexpr uint8_t kCompletionsBeforeBoost = 32;

    explicit FillerPriority(SetPriority setPriority = platform::setThreadPriority)
        : setPriority_(setPriority) {}

    // A new run: no completions counted, nothing raised. Before either thread uses it.
    void beginRun();
    // Kernel ids of the two threads while they run; 0 when not running (nothing is raised).
    void setFillerThread(int threadId) { fillerTid_.store(threadId); }
    void setCompletionThread(int threadId) { completionTid_.store(threadId); }

    // On the filler's thread: the next block is still with the device.
    void queueFull();
    // On the completion side: a block came back.
    void blockFreed();

    bool fillerBoosted() const { return fillerBoosted_.load(); }

private:
    const SetPriority setPriority_;
    std::atomic<int> fillerTid_{0};
    std::atomic<int> completionTid_{0};
    std::atomic<uint8_t> completions_{0};
    std::atomic<bool> fillerBoosted_{false};
    std::atomic<bool> boostRefused_{false};
    bool completionRaised_ = false; // filler side only
};

} // namespace kav
