#pragma once
// One ducking offset (the music fade or the external-music fade): a dB value that walks
// toward its target on a 35 ms timer, 2 dB a tick down and 1 dB a tick up.
#include "core/Db.h"

#include <cstdint>

namespace kav {

inline constexpr int64_t kFadeTickMs = 35;
// Delay of the first tick after a fade starts.
inline constexpr int64_t kFadeFirstTickPagingMs = 5;
inline constexpr int64_t kFadeFirstTickExternalMs = 15;
// Target of an offset while its duck is on.
inline constexpr Db kDuckDb = -24;

class FadeState {
public:
    Db offset() const { return offset_; }
    Db target() const { return target_; }
    bool moving() const { return offset_ != target_; }

    // Sets the target (clamped to -127..127); the timer then drives step().
    void startFade(Db target);
    // One timer tick: above the target drop 2 dB, then below it rise 1 dB (so a drop
    // that passes the target by 1 dB lands on it). True when the offset changed.
    bool step();

private:
    Db offset_ = 0;
    Db target_ = 0;
};

} // namespace kav
