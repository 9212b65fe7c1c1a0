#pragma once
// The items a device has been given by steps it has not reached yet, oldest first, each
// with the frame of the devices' common timeline at which it begins. Fixed size, so a
// read never allocates; guarded by the mix lock.
#include "audio/AudioSource.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kav {

class SwitchQueue {
public:
    static constexpr size_t kSlots = 64;

    struct Switch {
        int64_t frame = 0;
        std::shared_ptr<AudioSource> stream;
        // An exact-time cut: what plays stops there and the stream plays alone.
        bool cut = false;
    };

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == kSlots; }
    const Switch& front() const { return slots_[head_]; }
    // Does nothing when full: the leading device makes room before it steps.
    void push(int64_t frame, std::shared_ptr<AudioSource> stream, bool cut = false);
    Switch pop();
    void clear();

private:
    std::array<Switch, kSlots> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

} // namespace kav
