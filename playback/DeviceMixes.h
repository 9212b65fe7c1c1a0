#pragma once
// The sound of every output device: per device the current and the next stream, mixed
// while they overlap. All device mixes are read from frame 0 of one start, which makes a
// common timeline. Whichever device reads furthest ahead (the leader) decides where the
// next item begins and asks the engine to step; every device, the leader too, keeps the
// items of those steps in order and starts each at its frame of the timeline, so every
// device switches at the same frame however their reads interleave.
//
// Locks: each device's own lock, held by its reads (its streams are read and decoded under
// no other lock, so devices decode side by side and a slow file holds up only its own
// device); then the mix lock, held briefly for the decisions and the queues; then the
// engine's lock, then the playlist's. A decision that reads files (the step opening the
// next item, a wait for the scheduler) releases the mix lock while no other device may
// decide.
#include "audio/SourceRef.h"
#include "playback/EngineFlags.h"
#include "playback/PlayObserver.h"
#include "playback/SwitchQueue.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace kav {

class MixStepper;
class StatusDisplay;

class DeviceMixes {
public:
    static constexpr int kMaxDevices = 8;
    static constexpr int32_t kRate = 44100;
    static constexpr int kChannels = 2;
    // While a device's queue of steps is full no step is taken, so every device still plays
    // the same; a device that has not made room in kStallReads leading reads (an output
    // queue's worth) has stopped reading, and what it holds is dropped.
    static constexpr int kPendingSwitches = int(SwitchQueue::kSlots);
    static constexpr int kStallReads = 64;
    // Steps one read may take when steps queue nothing (commands, missing records).
    static constexpr int kStepsPerRead = 16;
    // The frames the output keeps playing after the last item with run-out (7 s), and the
    // margin ahead of the item playing while the engine runs (30 s).
    static constexpr int64_t kRunOutFrames = 308'700;
    static constexpr int64_t kRunningMarginFrames = 1'323'000;
    // The status display is told the position this much earlier than the mix reads it:
    // about what the output queue holds.
    static constexpr int32_t kQueuedMs = 7000;
    // A follower further behind than this (1 minute) drops what it held.
    static constexpr int64_t kRejoinSkipFrames = 60 * kRate;

    DeviceMixes(MixStepper& stepper, const EngineFlags& flags, StatusDisplay& status);
    DeviceMixes(const DeviceMixes&) = delete;
    DeviceMixes& operator=(const DeviceMixes&) = delete;

    // Told where each item begins and ends at each device (null: nobody).
    void setPlayObserver(PlayObserver* observer) { observer_.store(observer); }

    // The mix lock, for the engine's own state that the decisions read and write.
    std::mutex& mutex() const { return mutex_; }

    // Every device silent with nothing queued, one device, cue-out 0, a new timeline; the
    // attached mixes stay attached. Waits for reads in progress; `alsoLocked` runs with the
    // mix lock held (the engine's own reset).
    void reset(const std::function<void()>& alsoLocked = {});

    // A device mix made for `device` (0-7): raises the device count to device + 1. A device
    // attached after others have read joins the timeline where they are.
    void attach(int device);
    // The last mix of a device is gone: its queued items go; when no device has a mix left
    // the status display shows nothing.
    void detach(int device);

    // One read of a device's mix, as many whole frames as `out` holds.
    void read(int device, std::span<Sample> out);
    // The same read without the samples: the streams skip, the steps are the same.
    void skip(int device, int64_t frames);
    // The position of the next stream while it plays, else of the current one; the first
    // device with a mix also hands it to the status display.
    int64_t position(int device) const;
    // Never reached while the engine runs; otherwise the end of what the device holds (plus
    // the run-out), so a stopped engine lets the last item play out.
    int64_t length(int device) const;

    // For the step, mix lock held.
    int deviceCountLocked() const { return deviceCount_; }
    bool hasMixLocked(int device) const { return mixes_[size_t(device)] > 0; }
    // The step's stream for a device, started at the step's frame (with `cut`, alone: what
    // plays there stops). A device without a mix gets none.
    void queueNextLocked(int device, SourceRef stream, bool cut = false);
    void setCueOutFramesLocked(int64_t frames) { cueOutFrames_ = frames; }

    // Locked reads for tests and the engine's callers.
    int deviceCount() const;
    int64_t cueOutFrames() const;

private:
    struct Device {
        // Guards the streams; held by the device's reads.
        mutable std::mutex lock;
        SourceRef current;
        SourceRef next;
        // Frames read on the common timeline.
        int64_t framesRead = 0;
        // Mix lock: the items of steps this device has not reached yet.
        SwitchQueue pending;
        // Mix lock: attached again after the others read on; it does not decide while a
        // device that stayed has a mix.
        bool follower = false;
        // Device lock: the timeline frame its output started to read at, and the stream
        // whose end the observer has been told.
        int64_t joinedAt = 0;
        // Device lock (set while no read runs): frames of what it holds to pass over before
        // its next read, so that a follower goes on where the others are heard.
        int64_t skipFrames = 0;
        const AudioSource* endTold = nullptr;
        std::vector<Sample> scratch;
    };

    // Mix lock held, this device at the horizon `at`: decides the steps up to frame `end`
    // of the timeline from what the device holds, queues them, and moves the horizon.
    void decide(int device, int64_t at, int64_t end, std::unique_lock<std::mutex>& lock);
    // Frames of `current` alone, from `played` frames on, before an entry with this cue-in
    // begins (0 when `current` is not usable).
    int64_t framesBeforeNext(const Device& dev, int64_t played, int64_t cueIn) const;
    // read() into `out`, or skip() with no `out`.
    void pull(int device, Sample* out, int64_t frames);
    // What the device holds for `frames` frames: `current` alone (zeros when not usable),
    // or mixed with `next`; with no `out` the streams skip. `at`: the timeline frame the
    // part begins at.
    void play(int device, Device& dev, Sample* out, int64_t frames, int64_t at);
    // The observer hears of a switch just made at timeline frame `at`.
    void tellSwitch(int device, Device& dev, const SwitchQueue::Switch& next, int64_t at);
    bool roomForStep();
    int firstMixLocked() const;
    bool othersLeadLocked(int device) const;
    // Reads and drops what a follower has to pass over (its own lock held).
    static void skipHeld(Device& dev);

    std::atomic<PlayObserver*> observer_{nullptr};
    MixStepper& stepper_;
    const EngineFlags& flags_;
    StatusDisplay& status_;

    mutable std::mutex mutex_;
    std::array<Device, kMaxDevices> devices_;
    std::array<int, kMaxDevices> mixes_{}; // mixes alive per device; kept by resets
    int deviceCount_ = 1;
    int64_t cueOutFrames_ = 0;
    int64_t horizon_ = 0; // frames of the timeline every step has been decided for
    int leader_ = -1;     // the device deciding, or -1
    std::condition_variable leaderDone_;
    bool queuedForLeader_ = false; // the step being taken gave the leader an item
    int64_t stepFrame_ = 0;        // the frame the step being taken begins at
    int stallReads_ = 0;
};

} // namespace kav
