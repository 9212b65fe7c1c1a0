#pragma once
// Starting and stopping the outputs of all zone pairs as one: every player opens paused,
// the volumes are applied, and only then do all resume, so every device starts together.
#include "audio/WaveOutPlayer.h"

#include <functional>
#include <span>

namespace kav {

struct OutputStart {
    WaveOutPlayer* player = nullptr;
    int32_t device = 0; // device index + 1, 0 = default device
    SourceRef chain;    // what the player plays (the device chain)
};

// Plays every entry paused, calls `applyVolumes`, then resumes the players that opened.
// A device that fails to open leaves its player idle; the count of players started.
int startOutputs(std::span<const OutputStart> outputs, const std::function<void()>& applyVolumes);

// Stops every player.
void stopOutputs(std::span<WaveOutPlayer* const> players);

} // namespace kav
