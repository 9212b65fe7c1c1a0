#include "audio/dsp/PeakLimiter.h"

#include "audio/dsp/DbGain.h"
#include "audio/dsp/GainRamp.h"
#include "audio/dsp/Level.h"

#include <algorithm>
#include <cstring>

namespace kav {

int32_t PeakLimiter::blockGain(int32_t peak, int32_t ceiling) {
    if (peak <= ceiling) return kUnityGain;
    const int64_t g = ((int64_t(ceiling) << 9) / ((int64_t(peak) + 64) >> 6)) << 9;
    return int32_t(std::min<int64_t>(g, kUnityGain));
}

PeakLimiter::PeakLimiter(SourceRef input, int32_t ceiling)
    : BlockFilter(input, blockFramesAt(input->sampleRate(), 35, 20, 8192), 3),
      ceiling_(std::max(ceiling, 1)) {
    for (auto& b : blocks_) b.resize(size_t(blockFrames()) * size_t(channels()));
    setPeak(std::min(ceiling_, 0x3FFFFF));
}

void PeakLimiter::readBlock(int slot) {
    input_->read(blocks_[slot]);
    gains_[slot] = blockGain(measurePeak(blocks_[slot]), ceiling_);
}

// Sets the ramp of the current block toward the lowest gain it and its successor need,
// smoothed over four blocks; the integer remainder goes in at the start so that the
// block ends exactly on its target.
void PeakLimiter::startBlock() {
    const int64_t cur = gains_[current_], next1 = gains_[(current_ + 1) % 3],
                  next2 = gains_[(current_ + 2) % 3];
    const int64_t target =
        std::min(std::min(cur, next1), (previousGain_ + cur + next1 + next2) / 4);
    const int64_t diff = target - gain_;
    step_ = int32_t(diff / blockFrames());
    gain_ += int32_t(diff % blockFrames());
}

void PeakLimiter::start() {
    for (int slot = 0; slot < 3; ++slot) readBlock(slot);
    current_ = 0;
    previousGain_ = gain_ = gains_[0];
    startBlock();
}

void PeakLimiter::nextBlock() {
    previousGain_ = gains_[current_];
    readBlock(current_); // the block just output becomes the last look-ahead
    current_ = (current_ + 1) % 3;
    startBlock();
}

void PeakLimiter::emit(Sample* out, size_t from, size_t frames) {
    const Sample* src = blocks_[current_].data() + from * size_t(channels());
    if (step_ == 0 && gain_ >= kUnityGain) {
        std::memcpy(out, src, frames * size_t(channels()) * sizeof(Sample));
        return;
    }
    // The gain steps before each frame, so the block's last frame has the target.
    applyGainRamp(src, out, frames, channels(), gain_ + step_, step_);
    gain_ += int32_t(frames) * step_;
}

SourceRef makeLimiter(SourceRef source, int32_t ceiling) {
    if (!source->ok()) return source;
    return SourceRef::make<PeakLimiter>(std::move(source), ceiling);
}

} // namespace kav
