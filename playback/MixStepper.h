#pragma once
// What the device mixes ask of the engine where the next item may begin. The calls are
// made by the device reading furthest ahead (the leading one). Those marked "mix lock" are
// made holding it; the others without it, while no other device may lead, so that files
// are read and opened without holding up the devices' reads.
#include <cstdint>
#include <optional>

namespace kav {

class MixStepper {
public:
    virtual ~MixStepper() = default;
    // Mix lock, at every leading read: the cue-in, in frames, of the entry a step would
    // take now (0 when there is none).
    virtual int64_t lookAhead() = 0;
    // Mix lock: the leading device has reached the point where the next item begins;
    // whether a step may be taken now, and the cue-in of the entry it would take.
    virtual std::optional<int64_t> mayStep() = 0;
    // Mix lock, when mayStep() refused: whether the playlist has run dry under a running
    // player before the scheduler could answer its last change (asked once per change).
    virtual bool wantsSupply() = 0;
    // Without the lock: waits a little for the scheduler to supply the playlist.
    virtual void awaitSupply() = 0;

    // Mix lock: the frame of the timeline at which a timed head entry must begin (the
    // frame that plays at its moment on `device`'s output), when its moment is ahead and
    // the output's frame clock tells; the mixes start it there with a cut.
    virtual std::optional<int64_t> timedCutFrame(int device) = 0;
    // Mix lock: begins a step that takes the timed head for that cut (prepared and
    // finished as any step).
    virtual void beginCutStep() = 0;

    // The engine step in three parts: takes the next entry (mix lock); reads its record and
    // opens its audio (without the lock); queues what it opened on the mixes (mix lock).
    virtual void beginStep() = 0;
    virtual void prepareStep() = 0;
    virtual void finishStep() = 0;
};

} // namespace kav
