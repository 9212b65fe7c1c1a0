#pragma once
// Whoever keeps the playlist supplied (the scheduler), as the engine sees it when the
// playlist has run dry under a running player: the outputs read seconds ahead, so a short
// item can end before the scheduler has heard that the playlist changed.
#include <cstdint>

namespace kav {

class PlaylistSupply {
public:
    virtual ~PlaylistSupply() = default;
    // Asks for a planning pass now and returns once one has run (whether it queued
    // anything or not), or after `limitMs`. The audio thread calls it holding the mix lock,
    // so the pass must not need that lock; it returns at once when no planner runs.
    virtual void awaitSupply(int64_t limitMs) = 0;
};

} // namespace kav
