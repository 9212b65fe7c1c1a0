#pragma once
// Source-side sample-rate converter: 63-tap polyphase Kaiser-windowed sinc, integer
// arithmetic in block floating point, exact length and position in output frames.
#include "audio/dsp/FilterSource.h"
#include "audio/resample/PolyphaseEngine.h"

#include <vector>

namespace kav {

class Resampler final : public FilterSource {
public:
    // A rate of 0 or less gives 44100 Hz with status badFormat.
    Resampler(SourceRef input, int32_t rate, ResampleMode mode = ResampleMode::normal);
    void read(std::span<Sample> out) override;
    // Output frame of the input frame under the filter's centre.
    int64_t position() const override;
    int64_t length() const override;
    void seek(int64_t frame) override;
    // Takes the input in the same pieces as read() does.
    void skip(int64_t frames) override;

    int up() const { return engine_.up(); }
    PolyphaseEngine& engine() { return engine_; }
    int down() const { return engine_.down(); }
    // Output frames of `inputFrames` input frames: (x / M) x L + (x mod M) x L / M.
    int64_t toOutputFrames(int64_t inputFrames) const;

    static constexpr int kTaps = 63;
    static constexpr int kCapacity = 32768;
    static constexpr int kKeepFrom = 32512; // valid count at which the history moves
    static constexpr int kRefillFrames = 8192;
    // Reads go straight to the engine in runs of at least this many whole periods (L
    // outputs); the rest is made ahead, kAheadFrames (in whole periods) at a time, so that
    // the lane loops always see long runs whatever the read size.
    static constexpr int kDirectPeriods = 48;
    static constexpr int kAheadFrames = 8192;

private:
    // Fills the engine from the input; `unread`: skips the input and counts the frames.
    void refill(bool unread);
    size_t takeAhead(std::span<Sample> out);
    // Skips frames made ahead; the frames skipped.
    size_t skipAhead(size_t frames);

    PolyphaseEngine engine_;
    std::vector<Sample> scratch_; // one refill, interleaved
    std::vector<Sample> ahead_;   // made ahead of short reads, interleaved
    size_t aheadAt_ = 0, aheadEnd_ = 0; // samples of ahead_ handed out, and made
    bool aheadUnread_ = false;          // the run ahead was skipped, not made
};

} // namespace kav
