#include "audio/PcmFileSource.h"

#include "audio/PreRoll.h"
#include "audio/SampleConvert.h"

#include <algorithm>

namespace kav {

PcmFileSource::PcmFileSource(platform::File file, int32_t sampleRate, int channels,
                             int bytesPerSample, int64_t dataStart, int64_t lengthFrames)
    : AudioSource(sampleRate, channels, kPcmPeak), file_(std::move(file)),
      bytesPerSample_(bytesPerSample), frameBytes_(this->channels() * bytesPerSample),
      dataStart_(dataStart), length_(std::max<int64_t>(lengthFrames, 0)) {
    buffer_.resize(size_t(kMaxReadFrames) * size_t(frameBytes_));
}

void PcmFileSource::read(std::span<Sample> out) {
    const size_t ch = size_t(channels());
    int64_t frame = std::max<int64_t>(position_, 0);
    ReadPlan plan = startRead(out, channels(), position_, length());
    if (!ok()) return;
    Sample* dst = out.data() + plan.lead * int64_t(ch);
    for (int64_t left = plan.data; left > 0;) {
        int64_t want = std::min<int64_t>(left, kMaxReadFrames);
        std::span<std::byte> bytes(reinterpret_cast<std::byte*>(buffer_.data()),
                                   size_t(want * frameBytes_));
        int64_t got = std::max<int64_t>(file_.readAt(dataStart_ + frame * frameBytes_, bytes), 0) /
                      frameBytes_;
        // A short read: the file was cut while it plays. The item ends where its data
        // does, so that the device mix moves on instead of playing silence to the old end.
        if (got < want) length_ = std::min(length_, frame + got);
        if (got <= 0) break;
        size_t values = size_t(got) * ch;
        if (bytesPerSample_ == 1) {
            pcm8ToSamples(buffer_.data(), values, dst);
        } else {
            pcm16LeToSamples(buffer_.data(), values, dst);
        }
        if (got < want) break; // the rest stays zero

        dst += values;
        frame += got;
        left -= got;
    }
}

void PcmFileSource::skip(int64_t frames) {
    const int64_t frame = std::max<int64_t>(position_, 0);
    const ReadPlan plan = planRead(position_, frames, length());
    position_ += frames;
    if (!ok() || plan.data <= 0) return;
    // The length a read would have found: the file may have been cut while it plays.
    const int64_t held = std::max<int64_t>(file_.size() - dataStart_, 0) / frameBytes_;
    if (held < frame + plan.data) length_ = std::min(length_, std::max(held, frame));
}

} // namespace kav
