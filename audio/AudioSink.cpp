/*
 * Keeps sinks callable in every state: an unusable channel count becomes 1 with status
 * placeholder, and an empty or reset SinkRef holds a NullSink, so its users need no null test.
 */
#include "audio/AudioSink.h"

#include "audio/NullSink.h"

namespace kav {

AudioSink::AudioSink(int32_t sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(uint8_t(channels)) {
    if (channels <= 0 || channels > 255) {
        channels_ = 1;
        status_ = SourceStatus::placeholder;
    }
}

SinkRef::SinkRef() : sink_(std::make_shared<NullSink>()) {}

SinkRef::SinkRef(std::shared_ptr<AudioSink> sink) : sink_(std::move(sink)) {
    if (!sink_) sink_ = std::make_shared<NullSink>();
}

void SinkRef::reset() { sink_ = std::make_shared<NullSink>(); }

} // namespace kav
