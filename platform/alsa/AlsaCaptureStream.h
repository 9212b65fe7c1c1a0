#pragma once
// Capture from an ALSA PCM, beneath a QueuedCaptureDevice whose thread makes every call:
// non-blocking reads, and recovery from overruns.
#include "platform/CaptureStream.h"
#include "platform/alsa/AlsaPoll.h"

#include <string>

namespace kav::platform {

class AlsaCaptureStream final : public CaptureStream {
public:
    explicit AlsaCaptureStream(std::string name);
    ~AlsaCaptureStream() override;

    PcmStreamOpen open(const PcmFormat& format, PcmOpenMode mode) override;
    void start() override;
    void drop() override;
    int64_t read(std::span<int16_t> samples) override;
    void wait(size_t frames, int timeoutMs) override;
    void wake() override { poll_.wake(); }
    void close() override;

private:
    const std::string name_;
    AlsaPoll poll_;
    snd_pcm_t* pcm_ = nullptr;
    size_t channels_ = 1;
};

} // namespace kav::platform
