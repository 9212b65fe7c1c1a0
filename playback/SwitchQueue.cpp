#include "playback/SwitchQueue.h"

namespace kav {

void SwitchQueue::push(int64_t frame, std::shared_ptr<AudioSource> stream) {
    if (full()) return;
    Switch& slot = slots_[(head_ + count_) % kSlots];
    slot.frame = frame;
    slot.stream = std::move(stream);
    ++count_;
}

std::shared_ptr<AudioSource> SwitchQueue::pop() {
    std::shared_ptr<AudioSource> stream = std::move(slots_[head_].stream);
    head_ = (head_ + 1) % kSlots;
    --count_;
    return stream;
}

void SwitchQueue::clear() {
    while (!empty()) pop();
}

} // namespace kav
