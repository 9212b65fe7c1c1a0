/*
 * Moves thread priorities on two events: the filler calls queueFull, the completion side
 * blockFreed. They share only atomics, and beginRun clears the run's flags before either starts.
 */
#include "audio/FillerPriority.h"

namespace kav {

using platform::ThreadPriority;

void FillerPriority::beginRun() {
    completions_ = 0;
    fillerBoosted_ = false;
    boostRefused_ = false;
    completionRaised_ = false;
}

void FillerPriority::queueFull() {
    completions_ = 0;
    // Once per run; a completion thread not yet up is raised on a later full queue.
    if (!completionRaised_) {
        if (int tid = completionTid_.load()) {
            completionRaised_ = true;
            setPriority_(tid, ThreadPriority::timeCritical);
        }
    }
    // The exchange undoes each raise once; id 0 is the filler itself.
    if (fillerBoosted_.exchange(false)) setPriority_(0, ThreadPriority::belowNormal);
}

void FillerPriority::blockFreed() {
    // fetch_add returns the count before this block, so the 34th sees 33 and passes.
    if (completions_.fetch_add(1) > kCompletionsBeforeBoost && !fillerBoosted_ && !boostRefused_) {
        if (int tid = fillerTid_.load()) {
            if (setPriority_(tid, ThreadPriority::timeCritical))
                fillerBoosted_ = true;
            else
                boostRefused_ = true;
        }
    }
}

} // namespace kav
