#include "platform/NullPcmStream.h"

#include <algorithm>

namespace kav::platform {

PcmStreamOpen NullPcmStream::open(const PcmFormat& format, PcmOpenMode mode) {
    (void)mode;
    if (!pcmFormatSupported(format)) return {PcmResult::badFormat, 0, {}};
    channels_ = size_t(format.channels);
    pacer_.setRate(format.sampleRate);
    // 20 ms pieces bound the work done per write for a derived stream.
    return {PcmResult::ok, size_t(std::max(1, format.sampleRate / 50)), {}, !wantsSamples()};
}

int64_t NullPcmStream::write(std::span<const int16_t> samples) {
    const int64_t frames = std::min(int64_t(samples.size() / channels_), pacer_.due());
    if (frames <= 0) return 0;
    const auto start = pacer_.take(frames);
    played(samples.first(size_t(frames) * channels_), start);
    return frames;
}

void NullPcmStream::pause(bool hold) {
    if (hold) pacer_.stop();
}

void NullPcmStream::wait(size_t frames, int timeoutMs) {
    // Nothing to play: the next sample starts when it comes.
    if (frames == 0) pacer_.stop();
    pacer_.wait(int64_t(frames), timeoutMs);
}

} // namespace kav::platform
