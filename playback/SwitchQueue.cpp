/*
 * A ring over fixed slots, where head_ is the oldest entry and both ends wrap.
 */
#include "playback/SwitchQueue.h"

namespace kav {

void SwitchQueue::push(int64_t frame, std::shared_ptr<AudioSource> stream, bool cut) {
    if (full()) return;
    // With head_ 62 and count_ 3 the entry lands in slot 1.
    Switch& slot = slots_[(head_ + count_) % kSlots];
    slot.frame = frame;
    slot.stream = std::move(stream);
    slot.cut = cut;
    ++count_;
}

SwitchQueue::Switch SwitchQueue::pop() {
    Switch taken = std::move(slots_[head_]);
    slots_[head_] = Switch{};
    head_ = (head_ + 1) % kSlots;
    --count_;
    return taken;
}

void SwitchQueue::clear() {
    while (!empty()) pop();
}

} // namespace kav
