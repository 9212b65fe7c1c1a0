/*
 * Converts between mono and stereo in blocks on the way to another sink. The direction follows
 * from the source's channel count alone, while the buffer is sized from the target's, so the two
 * must be 2 into 1 or 1 into 2.
 */
#include "audio/SinkChannelAdapter.h"

#include <algorithm>

namespace kav {

// The base class is initialised first, so the target's rate is read before the handle is moved
// into target_.
SinkChannelAdapter::SinkChannelAdapter(SinkRef target, int sourceChannels)
    : AudioSink(target->sampleRate(), sourceChannels), target_(std::move(target)) {
    setStatus(target_->status());
    buffer_.resize(size_t(kMaxReadFrames) * size_t(target_->channels()));
}

void SinkChannelAdapter::write(std::span<const Sample> in) {
    const bool toMono = channels() == 2;
    const size_t frames = in.size() / size_t(channels());
    for (size_t done = 0; done < frames;) {
        size_t n = std::min(frames - done, size_t(kMaxReadFrames));
        if (toMono) {
            const Sample* s = in.data() + 2 * done;
            for (size_t i = 0; i < n; ++i)
                buffer_[i] = Sample((int64_t(s[2 * i]) + s[2 * i + 1]) >> 1);
            target_->write(std::span<const Sample>(buffer_.data(), n));
        } else {
            const Sample* s = in.data() + done;
            for (size_t i = 0; i < n; ++i) buffer_[2 * i] = buffer_[2 * i + 1] = s[i];
            target_->write(std::span<const Sample>(buffer_.data(), 2 * n));
        }
        done += n;
    }
    framesWritten_ += int64_t(frames);
}

void SinkChannelAdapter::truncate(int64_t frames) {
    target_->truncate(frames);
    // The target may refuse or clamp the cut, so its count is taken over instead of the requested
    // one.
    framesWritten_ = target_->framesWritten();
}

} // namespace kav
