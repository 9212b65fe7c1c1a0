#include "platform/PcmDeviceQueue.h"

#include <algorithm>
#include <cstring>

namespace kav::platform {

void applyPcmGain(std::span<const int16_t> in, std::span<int16_t> out, int32_t gainQ24) {
    const size_t n = std::min(in.size(), out.size());
    if (gainQ24 == kPcmUnityGain) {
        // memcpy must not get overlapping ranges, so in-place use at unity gain copies nothing.
        if (out.data() != in.data()) std::memcpy(out.data(), in.data(), n * sizeof(int16_t));
        return;
    }
    const int64_t g = gainQ24;
    for (size_t i = 0; i < n; ++i) {
        // The product needs 64 bits, and the shift rounds down: at half gain (2^23) -3 becomes -2.
        // At double gain 20000 becomes 40000 and is clamped to 32767.
        int64_t v = (int64_t(in[i]) * g) >> 24;
        out[i] = int16_t(std::clamp<int64_t>(v, -32768, 32767));
    }
}

int32_t PcmDevice::takeOutputPeak() {
    if (peak_.load(std::memory_order_relaxed) < 0) return -1;
    return peak_.exchange(0, std::memory_order_relaxed);
}

void PcmDevice::noteOutput(std::span<const int16_t> samples) {
    int32_t peak = 0;
    for (const int16_t v : samples) peak = std::max(peak, v < 0 ? -int32_t(v) : int32_t(v));
    int32_t seen = peak_.load(std::memory_order_relaxed);
    while (seen < peak && !peak_.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
    }
}

void PcmDeviceQueue::push(PcmBuffer& buffer) {
    buffer.samples = std::min(buffer.samples, buffer.memory.size());
    buffer.markQueued();
    queue_.push_back(&buffer);
}

size_t PcmDeviceQueue::frontFrames() const {
    if (queue_.empty()) return 0;
    return (queue_.front()->samples - offset_) / size_t(channels_);
}

size_t PcmDeviceQueue::render(size_t frames, int16_t* out, int32_t gainQ24, bool& completed) {
    const size_t ch = size_t(channels_);
    size_t left = frames * ch;
    size_t written = 0;
    while (left > 0 && !queue_.empty()) {
        PcmBuffer& b = *queue_.front();
        // Whole frames only; a stray odd sample at the end is skipped.
        const size_t usable = b.samples - b.samples % ch;
        if (offset_ >= usable) {
            offset_ = 0;
            if (b.loop && usable > 0) continue;
            queue_.pop_front();
            finished(b, completed);
            continue;
        }
        const size_t n = std::min(left, usable - offset_);
        if (out) {
            applyPcmGain(std::span<const int16_t>(b.memory.data() + offset_, n),
                         std::span<int16_t>(out + written, n), gainQ24);
        }
        offset_ += n;
        written += n;
        left -= n;
        if (offset_ >= usable && !b.loop) {
            offset_ = 0;
            queue_.pop_front();
            finished(b, completed);
        }
    }
    return written / ch;
}

void PcmDeviceQueue::finished(PcmBuffer& b, bool& completed) {
    if (hold_) {
        held_.push_back(&b);
        return;
    }
    b.markDone();
    completed = true;
}

bool PcmDeviceQueue::releaseHeld() {
    const bool any = !held_.empty();
    for (PcmBuffer* b : held_) b->markDone();
    held_.clear();
    return any;
}

bool PcmDeviceQueue::clear() {
    const bool any = releaseHeld() | !queue_.empty();
    for (PcmBuffer* b : queue_) b->markDone();
    queue_.clear();
    offset_ = 0;
    return any;
}

} // namespace kav::platform
