#pragma once
// Playback on an ALSA PCM, beneath a QueuedPcmDevice whose thread makes every call:
// non-blocking writes, recovery from underruns and suspends, and pause with or without the
// hardware's help.
#include "platform/PcmStream.h"
#include "platform/alsa/AlsaPoll.h"

#include <atomic>
#include <string>

namespace kav::platform {

class AlsaPcmStream final : public PcmStream {
public:
    // `name` is an ALSA PCM name ("default", "sysdefault:CARD=PCH", a name from the
    // configuration); an empty name never opens.
    explicit AlsaPcmStream(std::string name);
    ~AlsaPcmStream() override;

    PcmStreamOpen open(const PcmFormat& format, PcmOpenMode mode) override;
    // ALSA buffers: it is handed a period at a time and says when it is full.
    size_t room() override { return periodFrames_; }
    int64_t write(std::span<const int16_t> samples) override;
    void pause(bool hold) override;
    void drop() override;
    void wait(size_t frames, int timeoutMs) override;
    void wake() override { poll_.wake(); }
    int64_t delayFrames() override;
    void close() override;

    const std::string& name() const { return name_; }
    // Underruns met since the open (each recovered).
    int underruns() const override { return underruns_.load(std::memory_order_relaxed); }

private:
    const std::string name_;
    AlsaPoll poll_;
    snd_pcm_t* pcm_ = nullptr;
    size_t channels_ = 1;
    size_t periodFrames_ = 0;
    bool canPause_ = false;
    std::atomic<int> underruns_{0};
};

} // namespace kav::platform
