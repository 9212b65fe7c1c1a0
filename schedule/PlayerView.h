#pragma once
// What the scheduler loop reads of the playback engine.
#include <cstdint>

namespace kav {

class PlayerView {
public:
    virtual ~PlayerView() = default;
    // Milliseconds left of the item now playing (0 when nothing plays); read under the
    // engine lock by the implementation.
    virtual int64_t remainingMs() const = 0;
    // The player-stopped flag; while it is set the scheduler queues nothing.
    virtual bool playerStopped() const = 0;
};

} // namespace kav
