/*
 * Tracks how far the front block is filled in one count, which space() reads and commit()
 * advances; a block completed, flushed or cleared sets the count back to zero for the next one.
 */
#include "platform/CaptureQueue.h"

namespace kav::platform {

void CaptureQueue::push(PcmBuffer& buffer) {
    buffer.samples = 0;
    buffer.markQueued();
    queue_.push_back(&buffer);
}

std::span<int16_t> CaptureQueue::space() const {
    if (queue_.empty()) return {};
    const std::span<int16_t> memory = queue_.front()->memory;
    // A remainder too small for a whole frame is left out: 441 samples in stereo give a room of
    // 440.
    const size_t room = memory.size() - memory.size() % channels_;
    return memory.subspan(fill_, room - fill_);
}

bool CaptureQueue::commit(size_t samples) {
    if (queue_.empty()) return false;
    PcmBuffer& b = *queue_.front();
    fill_ += samples;
    if (fill_ < b.memory.size() - b.memory.size() % channels_) return false;
    queue_.pop_front();
    b.samples = fill_;
    b.markDone();
    fill_ = 0;
    return true;
}

bool CaptureQueue::flushPartial() {
    if (fill_ == 0 || queue_.empty()) return false;
    PcmBuffer* b = queue_.front();
    queue_.pop_front();
    b->samples = fill_;
    b->markDone();
    fill_ = 0;
    return true;
}

bool CaptureQueue::clear() {
    const bool any = !queue_.empty();
    // `samples` is not set here, so a part-filled front block keeps the 0 from push().
    for (PcmBuffer* b : queue_) b->markDone();
    queue_.clear();
    fill_ = 0;
    return any;
}

} // namespace kav::platform
