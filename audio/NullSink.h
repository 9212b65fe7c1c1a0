#pragma once
#include "audio/AudioSink.h"

namespace kav {

// Discards everything; 44100 Hz mono unless told otherwise.
class NullSink final : public AudioSink {
public:
    explicit NullSink(int32_t sampleRate = 44100, int channels = 1)
        : AudioSink(sampleRate, channels) {}
    void write(std::span<const Sample> in) override {
        framesWritten_ += int64_t(in.size() / size_t(channels()));
    }
};

} // namespace kav
