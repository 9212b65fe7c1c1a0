#pragma once
// The engine as the scheduler sees it: the remaining time of the item playing and the
// player-stopped flag.
#include "playback/PlaybackEngine.h"
#include "schedule/PlayerView.h"

namespace kav {

class EnginePlayerView final : public PlayerView {
public:
    explicit EnginePlayerView(const PlaybackEngine& engine) : engine_(engine) {}

    int64_t remainingMs() const override { return engine_.remainingMs(); }
    // The engine's own playlist, read under its lock with the remaining time.
    int64_t aheadMs(const PlaylistView&) const override { return engine_.aheadMs(); }
    bool playerStopped() const override { return engine_.flags().playerStopped; }

private:
    const PlaybackEngine& engine_;
};

} // namespace kav
