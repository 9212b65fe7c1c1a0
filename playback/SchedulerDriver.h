#pragma once
// Whoever runs the scheduler's passes for a player: its own thread (AnnouncementScheduler)
// or the owner stepping it (the simulator's SteppedScheduler). The controller starts,
// wakes and stops it without knowing which, and the engine asks it for supply.
#include "playback/PlaylistSupply.h"

#include <cstdint>

namespace kav {

class SchedulerDriver : public PlaylistSupply {
public:
    // Passes run from now on, whenever woken or the scheduler's wait ends. Nothing when
    // they already run.
    virtual void startScheduler() = 0;
    // Asks for a pass now. Safe from any thread.
    virtual void wakeScheduler() = 0;
    // Ends the passes (a thread is waited for up to `timeoutMs`); until started again,
    // awaitSupply returns at once.
    virtual void stopScheduler(int64_t timeoutMs) = 0;
};

} // namespace kav
