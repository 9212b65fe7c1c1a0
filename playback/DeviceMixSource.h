#pragma once
// The sound of one output device: the engine's current and next stream of that device,
// mixed while they overlap. 44100 Hz stereo; it never ends while the engine runs (also
// while it waits for a timed entry's moment), so the output keeps pulling. Device 0
// decides when the next item begins and runs the engine step; the other devices keep the
// items of its steps in order and start each at the same frame of the common timeline
// (all device mixes are read from frame 0 of one start), however far behind device 0 they
// read.
#include "audio/AudioSource.h"

#include <vector>

namespace kav {

class PlaybackEngine;

class DeviceMixSource final : public AudioSource {
public:
    // The frames the output keeps playing after the last item with run-out (7 s), and the
    // margin ahead of the item playing while the engine runs (30 s).
    static constexpr int64_t kRunOutFrames = 308'700;
    static constexpr int64_t kRunningMarginFrames = 1'323'000;
    // The status display is told the position this much earlier than the mix reads it:
    // about what the output queue holds.
    static constexpr int32_t kQueuedMs = 7000;

    // Raises the engine's device count to device + 1. Devices from 8 on read silence.
    DeviceMixSource(PlaybackEngine& engine, int device);
    // Items queued for this device and not yet started are let go with the last mix of it.
    ~DeviceMixSource() override;

    void read(std::span<Sample> out) override;
    // The position of the next stream while it plays, else of the current one; device 0
    // also hands it to the status display.
    int64_t position() const override;
    int64_t length() const override;

    int device() const { return device_; }

private:
    // Mix lock held, `out` one read of frames.
    void readFirst(std::span<Sample> out);
    void readFollowing(std::span<Sample> out);
    // What the device holds: `current` alone (zeros when not usable), or mixed with `next`.
    void play(std::span<Sample> part);
    bool validDevice() const;

    PlaybackEngine& engine_;
    int device_;
    std::vector<Sample> scratch_;
};

} // namespace kav
