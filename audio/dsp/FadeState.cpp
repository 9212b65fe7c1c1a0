/*
 * Moves a dB offset to its target in uneven ticks: from 0 to -3 it reads -2, then -3.
 */
#include "audio/dsp/FadeState.h"

#include "audio/dsp/DbGain.h"

namespace kav {

void FadeState::startFade(Db target) {
    target_ = clampDb(target);
}

bool FadeState::step() {
    const Db before = offset_;
    if (offset_ > target_) offset_ = clampDb(offset_ - 2);
    if (offset_ < target_) offset_ = clampDb(offset_ + 1);
    return offset_ != before;
}

} // namespace kav
