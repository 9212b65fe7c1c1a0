#pragma once
#include "audio/dsp/FilterSource.h"

#include <vector>

namespace kav {

// Changes the channel count: output channel c is input channel c, or the last input
// channel when there are fewer (1 -> 2 duplicates, 2 -> 1 keeps the left).
class ChannelConverter final : public FilterSource {
public:
    ChannelConverter(SourceRef input, int channels);
    void read(std::span<Sample> out) override;
    // Frame for frame: the input skips as much, in the pieces a read takes.
    void skip(int64_t frames) override;

private:
    std::vector<Sample> buffer_; // input channels x kMaxReadFrames
};

// The source in a ChannelConverter for 1 -> 2 and 2 -> 1; any other pair of counts, or a
// source that is not ok, comes back unchanged.
SourceRef convertChannels(SourceRef source, int channels);

} // namespace kav
