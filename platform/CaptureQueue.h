#pragma once
// The empty blocks an input device holds, in fill order, and the writing of samples into
// them. Shared by every capture back end; not locked itself: each device guards it with
// its own mutex.
#include "platform/PcmDevice.h"

#include <cstddef>
#include <deque>
#include <span>

namespace kav::platform {

class CaptureQueue {
public:
    void setChannels(int channels) { channels_ = size_t(channels < 1 ? 1 : channels); }

    // Queues an empty block (`samples` = 0).
    void push(PcmBuffer& buffer);
    bool empty() const { return queue_.empty(); }
    // The block being filled, null when none.
    const PcmBuffer* front() const { return queue_.empty() ? nullptr : queue_.front(); }
    // The whole frames still free in the front block (empty when there is none).
    std::span<int16_t> space() const;
    // `samples` more were written into space(); a block filled to its last whole frame is
    // given back marked done. True when that happened.
    bool commit(size_t samples);
    // Gives back the block being filled, as far as it is filled; true when there was one.
    bool flushPartial();
    // Gives every block back marked done, as they stand; true when there was any.
    bool clear();

private:
    std::deque<PcmBuffer*> queue_;
    size_t fill_ = 0; // samples already in the front block
    size_t channels_ = 1;
};

} // namespace kav::platform
