#include "platform/VirtualCaptureDevice.h"

#include <algorithm>

namespace kav::platform {

VirtualCaptureDevice::VirtualCaptureDevice(std::vector<int16_t> signal)
    : signal_(std::move(signal)) {}

VirtualCaptureDevice::~VirtualCaptureDevice() {
    close();
}

PcmResult VirtualCaptureDevice::open(const PcmFormat& format, PcmOpenMode mode,
                                     Notify onBufferDone) {
    (void)mode;
    close();
    std::lock_guard lock(mutex_);
    if (refuse_) return PcmResult::noDevice;
    if (!pcmFormatSupported(format)) return PcmResult::badFormat;
    format_ = format;
    notify_ = std::move(onBufferDone);
    queue_.setChannels(format.channels);
    open_ = true;
    running_ = false;
    signalPos_ = 0;
    return PcmResult::ok;
}

bool VirtualCaptureDevice::addBuffer(PcmBuffer& buffer) {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    queue_.push(buffer);
    return true;
}

void VirtualCaptureDevice::start() {
    std::lock_guard lock(mutex_);
    if (open_) running_ = true;
}

void VirtualCaptureDevice::stop() {
    bool completed;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        completed = queue_.flushPartial();
        notify = notify_;
    }
    if (completed && notify) notify();
}

void VirtualCaptureDevice::reset() {
    bool any;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        const bool flushed = queue_.flushPartial();
        const bool cleared = queue_.clear();
        any = flushed || cleared;
        notify = notify_;
    }
    if (any && notify) notify();
}

void VirtualCaptureDevice::close() {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    running_ = false;
    queue_.clear();
    open_ = false;
    notify_ = nullptr;
}

bool VirtualCaptureDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void VirtualCaptureDevice::setRefuseOpen(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

void VirtualCaptureDevice::advanceFrames(int64_t frames) {
    bool completed = false;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        if (!open_ || !running_) return;
        const size_t ch = size_t(format_.channels);
        size_t left = size_t(std::max<int64_t>(frames, 0)) * ch;
        while (left > 0 && !queue_.empty()) {
            const std::span<int16_t> space = queue_.space();
            const size_t n = std::min(left, space.size());
            int16_t* out = space.data();
            if (signal_.empty()) {
                std::fill(out, out + n, int16_t(0));
            } else {
                for (size_t i = 0; i < n; ++i) {
                    out[i] = signal_[signalPos_];
                    if (++signalPos_ == signal_.size()) signalPos_ = 0;
                }
            }
            left -= n;
            if (queue_.commit(n)) completed = true;
        }
        notify = notify_;
    }
    if (completed && notify) notify();
}

bool VirtualCaptureDevice::isRecording() const {
    std::lock_guard g(mutex_);
    return open_ && running_;
}

} // namespace kav::platform
