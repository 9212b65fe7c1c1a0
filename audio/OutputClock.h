#pragma once
// When an output plays what: the frames of its source the device has played, and the
// moment (ms since 1970 on the player's clock) at which it had. Frame f of the source plays
// at about atMs + (f - frames) * 1000 / rate.
#include <cstdint>
#include <optional>

namespace kav {

struct PlayedFrames {
    int64_t frames = 0;
    int64_t atMs = 0;
};

class OutputClock {
public:
    virtual ~OutputClock() = default;
    // Nothing while the output is not playing or has no clock.
    virtual std::optional<PlayedFrames> playedFrames() const = 0;
};

} // namespace kav
