#pragma once
// The sound of one output device as an AudioSource: 44100 Hz stereo, read from the
// engine's device mixes. It never ends while the engine runs (also while a timed entry
// waits for its moment), so the output keeps pulling.
#include "audio/AudioSource.h"
#include "playback/DeviceMixes.h"

namespace kav {

class PlaybackEngine;

class DeviceMixSource final : public AudioSource {
public:
    static constexpr int64_t kRunOutFrames = DeviceMixes::kRunOutFrames;
    static constexpr int64_t kRunningMarginFrames = DeviceMixes::kRunningMarginFrames;
    static constexpr int32_t kQueuedMs = DeviceMixes::kQueuedMs;

    // Raises the engine's device count to device + 1. Devices from 8 on read silence.
    DeviceMixSource(PlaybackEngine& engine, int device);
    // Items queued for this device and not yet started are let go with the last mix of it.
    ~DeviceMixSource() override;

    void read(std::span<Sample> out) override { mixes_.read(device_, out); }
    void skip(int64_t frames) override { mixes_.skip(device_, frames); }
    int64_t position() const override { return mixes_.position(device_); }
    int64_t length() const override { return mixes_.length(device_); }

    int device() const { return device_; }

private:
    DeviceMixes& mixes_;
    int device_;
};

} // namespace kav
