#include "platform/NullCaptureStream.h"

#include <algorithm>

namespace kav::platform {

PcmStreamOpen NullCaptureStream::open(const PcmFormat& format, PcmOpenMode mode) {
    (void)mode;
    if (!pcmFormatSupported(format)) return {PcmResult::badFormat, 0, {}};
    channels_ = size_t(format.channels);
    pacer_.setRate(format.sampleRate);
    return {PcmResult::ok, size_t(std::max(1, format.sampleRate / 50)), {}};
}

int64_t NullCaptureStream::read(std::span<int16_t> samples) {
    const int64_t frames = std::min(int64_t(samples.size() / channels_), pacer_.due());
    if (frames <= 0) return 0;
    std::fill_n(samples.begin(), size_t(frames) * channels_, int16_t(0));
    pacer_.take(frames);
    return frames;
}

void NullCaptureStream::wait(size_t frames, int timeoutMs) {
    if (frames == 0) pacer_.stop();
    pacer_.wait(int64_t(frames), timeoutMs);
}

} // namespace kav::platform
