#pragma once
// What the device mixes ask of the engine where the next item may begin. Every call is
// made by the device reading furthest ahead (the leading one), holding the mix lock.
#include <cstdint>
#include <optional>

namespace kav {

class MixStepper {
public:
    virtual ~MixStepper() = default;
    // At every leading read: the cue-in, in frames, of the entry a step would take now
    // (0 when there is none).
    virtual int64_t lookAhead() = 0;
    // The leading device has reached the point where the next item begins: whether a step
    // may be taken now, and the cue-in of the entry it would take. May wait a little for
    // the playlist to be supplied.
    virtual std::optional<int64_t> mayStep() = 0;
    // Takes the next entry and queues its streams on the mixes.
    virtual void step() = 0;
};

} // namespace kav
