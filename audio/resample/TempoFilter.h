#pragma once
// Audible winding: plays the input at a speed factor (negative runs backwards) that
// glides from a start speed to an end speed, by overlap-adding short segments taken from
// the input at the speed's pace.
#include "audio/dsp/FilterSource.h"

#include <vector>

namespace kav {

class TempoFilter final : public FilterSource {
public:
    // Starts at the input's current position; the speed moves from `startSpeed` to
    // `endSpeed` over `rampMs`.
    TempoFilter(SourceRef input, int32_t rampMs, double startSpeed, double endSpeed);
    void read(std::span<Sample> out) override;
    // Input frame of the segment now fading in.
    int64_t position() const override;
    // The input's length; while rewinding, twice the position, so that a player stops at
    // the start of the input.
    int64_t length() const override;
    void seek(int64_t frame) override;

    int segmentSamples() const { return n_; }
    int64_t step() const { return step_; }
    const std::vector<int32_t>& window() const { return window_; }

private:
    void reset();
    void startSegment();
    // Reads `samples` interleaved samples from the input into the buffer at `at`.
    void fill(int64_t at, int64_t samples);
    void moveInput(int64_t bufferIndex);
    void rebase(int64_t by);

    int ch_;
    int n_;        // segment length in samples
    int64_t size_; // buffer length, 8 segments
    int64_t step_, endStep_, ramp_;
    int j_ = 0;
    int64_t old_ = 0, new_ = 0, nominal_ = 0;
    int64_t valid_ = 0; // buffer index that the input's position corresponds to
    int64_t base_ = 0;  // input frame of buffer index 0
    bool primed_ = false;
    std::vector<Sample> buffer_;
    std::vector<int32_t> window_; // Q24, one weight per interleaved sample of a segment
};

// A TempoFilter over the source (the source itself when it is not ok).
SourceRef makeTempo(SourceRef source, int32_t rampMs, double startSpeed, double endSpeed);

} // namespace kav
