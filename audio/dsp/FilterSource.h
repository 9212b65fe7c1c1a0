#pragma once
// Base of every filter: a source that wraps another. It takes the input's rate, peak and
// channels, and reports inputFailed (and reads zeros) when the input was not ok.
#include "audio/SourceRef.h"

namespace kav {

class FilterSource : public AudioSource {
public:
    explicit FilterSource(SourceRef input);

    int64_t position() const override { return input_->position(); }
    int64_t length() const override { return input_->length(); }
    void seek(int64_t frame) override { input_->seek(frame); }

    const SourceRef& input() const { return input_; }

protected:
    // For filters that change the rate, the channel count or the peak.
    FilterSource(SourceRef input, int32_t sampleRate, int channels, int32_t peak);

    SourceRef input_;
};

// Frame counts of a filter's blocks: rate / divisor, clamped to lo..hi.
int blockFramesAt(int32_t rate, int divisor, int lo, int hi);

} // namespace kav
