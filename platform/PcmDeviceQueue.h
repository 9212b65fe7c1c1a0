#pragma once
// The blocks a device holds, in play order, and the reading of samples out of them. Shared
// by every back end; not locked itself: each device guards it with its own mutex.
#include "platform/PcmDevice.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace kav::platform {

class PcmDeviceQueue {
public:
    void setChannels(int channels) { channels_ = channels < 1 ? 1 : channels; }
    int channels() const { return channels_; }

    void push(PcmBuffer& buffer);
    bool empty() const { return queue_.empty(); }
    size_t size() const { return queue_.size(); }
    // Frames left in the front block (0 when empty); a looping block counts once.
    size_t frontFrames() const;
    bool frontLoops() const { return !queue_.empty() && queue_.front()->loop; }

    // Copies up to `frames` frames from the front on, scaled by `gainQ24`, into `out`
    // (nothing is copied when `out` is null) and moves past them. Blocks read to their end
    // are marked done; `completed` is set when that happened. Returns the frames read,
    // fewer than asked only when the queue ran empty.
    size_t render(size_t frames, int16_t* out, int32_t gainQ24, bool& completed);

    // A device that writes what it rendered later holds the blocks read to their end
    // until releaseHeld(): a block is done only once its last frame has gone to the sound
    // card, so that a player stopping at the last done block loses nothing.
    void setHoldDone(bool hold) {
        hold_ = hold;
        // Room for what one piece can finish, so holding never allocates on the device
        // thread.
        if (hold) held_.reserve(64);
    }
    // Marks the held blocks done; true when there was any.
    bool releaseHeld();

    // Gives every block back marked done (the held ones too); true when there was any.
    bool clear();

private:
    void finished(PcmBuffer& buffer, bool& completed);

    std::deque<PcmBuffer*> queue_;
    std::vector<PcmBuffer*> held_;
    bool hold_ = false;
    size_t offset_ = 0; // samples of the front block already read
    int channels_ = 1;
};

} // namespace kav::platform
