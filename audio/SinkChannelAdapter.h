#pragma once
#include "audio/AudioSink.h"

#include <vector>

namespace kav {

// Writes a stereo source into a mono sink as (L + R) / 2 (arithmetic shift), or a mono
// source into a stereo sink with each value twice. Its own channel count is the source's,
// which is how write() counts frames; its rate is the target's.
class SinkChannelAdapter final : public AudioSink {
public:
    SinkChannelAdapter(SinkRef target, int sourceChannels);

    void write(std::span<const Sample> in) override;
    void truncate(int64_t frames) override;

private:
    SinkRef target_;
    std::vector<Sample> buffer_;
};

} // namespace kav
