#pragma once
#include <atomic>

namespace kav {

// Bytes the user interface, the engine, the remote folder watcher and the plug-in runner
// write and read without a lock.
struct EngineFlags {
    // No further entry is taken; the device mixes play out what they hold.
    std::atomic<bool> engineStopped{false};
    // After the last item the output keeps running 7 s before it ends.
    std::atomic<bool> runOut{false};
    // Stopped by the user or a Player Stop command: the scheduler pauses and the player is
    // not restarted when its output ends.
    std::atomic<bool> playerStopped{false};
    // An announcement's plug-in runs with the wait option: no entry is taken meanwhile.
    std::atomic<bool> externalProgramRunning{false};
};

} // namespace kav
