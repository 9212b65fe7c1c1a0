#pragma once
// Sink-side rate converter: frames written at one rate reach the wrapped sink at its own
// rate, through a 15-tap polyphase filter.
#include "audio/AudioSink.h"
#include "audio/resample/PolyphaseEngine.h"

#include <vector>

namespace kav {

class ResamplingSink final : public AudioSink {
public:
    // Takes frames at `rate` with the sink's channel count.
    ResamplingSink(SinkRef sink, int32_t rate);
    // Writes the filter's tail so that the sink holds every frame written, converted.
    ~ResamplingSink() override;
    void write(std::span<const Sample> in) override;
    // Cuts the sink back to the converted length of `frames` and restarts the filter.
    void truncate(int64_t frames) override;

    int up() const { return engine_.up(); }
    int down() const { return engine_.down(); }
    // Sink frames of `frames` frames written: (x / M) x L + (x mod M) x L / M.
    int64_t toSinkFrames(int64_t frames) const;

    static constexpr int kTaps = 15;
    static constexpr int kPieceFrames = 8192;

private:
    void push(std::span<const Sample> frames);

    SinkRef sink_;
    PolyphaseEngine engine_;
    std::vector<Sample> out_;
    int64_t origin_ = 0;    // frames written before the last restart
    int64_t delivered_ = 0; // sink frames written since the last restart
};

// The sink behind a converter from `rate`, or the sink itself when the rates are equal.
SinkRef convertSinkRate(SinkRef sink, int32_t rate);

} // namespace kav
