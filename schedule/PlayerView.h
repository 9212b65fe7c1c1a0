#pragma once
// What the scheduler loop reads of the playback engine.
#include "schedule/PlaylistView.h"

#include <algorithm>
#include <cstdint>

namespace kav {

class PlayerView {
public:
    virtual ~PlayerView() = default;
    // Milliseconds left of the item now playing (0 when nothing plays); read under the
    // engine lock by the implementation.
    virtual int64_t remainingMs() const = 0;
    // What plays before an entry appended now: the playlist's queued total and what is left
    // of the item playing. An engine that steps on another thread reads both at once.
    virtual int64_t aheadMs(const PlaylistView& playlist) const {
        return playlist.totalQueuedMs() + std::max<int64_t>(remainingMs(), 0);
    }
    // The player-stopped flag; while it is set the scheduler queues nothing.
    virtual bool playerStopped() const = 0;
};

} // namespace kav
