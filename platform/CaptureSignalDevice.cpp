#include "platform/CaptureSignalDevice.h"

#include <algorithm>

namespace kav::platform {

CaptureSignalDevice::CaptureSignalDevice(Pacing pacing, std::vector<int16_t> signal)
    : pacing_(pacing), signal_(std::move(signal)) {}

CaptureSignalDevice::~CaptureSignalDevice() {
    close();
}

PcmResult CaptureSignalDevice::open(const PcmFormat& format, PcmOpenMode mode,
                                    Notify onBufferDone) {
    (void)mode;
    close();
    std::lock_guard lock(mutex_);
    if (refuse_) return PcmResult::noDevice;
    if (format.sampleRate < 1000 || format.sampleRate > 384000 || format.channels < 1 ||
        format.channels > 8)
        return PcmResult::badFormat;
    format_ = format;
    notify_ = std::move(onBufferDone);
    open_ = true;
    running_ = false;
    stopping_ = false;
    fill_ = 0;
    signalPos_ = 0;
    if (pacing_ == Pacing::realTime) thread_ = std::thread([this] { run(); });
    return PcmResult::ok;
}

bool CaptureSignalDevice::addBuffer(PcmBuffer& buffer) {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return false;
        buffer.samples = 0;
        buffer.markQueued();
        queue_.push_back(&buffer);
    }
    wake_.notify_one();
    return true;
}

void CaptureSignalDevice::start() {
    {
        std::lock_guard lock(mutex_);
        if (!open_ || running_) return;
        running_ = true;
        anchor_ = SteadyClock::now();
        produced_ = 0;
    }
    wake_.notify_one();
}

void CaptureSignalDevice::stop() {
    bool completed;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        completed = flushPartial();
        notify = notify_;
    }
    if (completed && notify) notify();
}

void CaptureSignalDevice::reset() {
    bool any;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        any = flushPartial();
        for (PcmBuffer* b : queue_) b->markDone();
        any = any || !queue_.empty();
        queue_.clear();
        notify = notify_;
    }
    if (any && notify) notify();
}

void CaptureSignalDevice::close() {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return;
        stopping_ = true;
        running_ = false;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    for (PcmBuffer* b : queue_) b->markDone();
    queue_.clear();
    fill_ = 0;
    open_ = false;
    notify_ = nullptr;
}

bool CaptureSignalDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void CaptureSignalDevice::setRefuseOpen(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

void CaptureSignalDevice::advanceFrames(int64_t frames) {
    bool completed;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        if (!open_ || !running_) return;
        completed = produce(frames);
        notify = notify_;
    }
    if (completed && notify) notify();
}

bool CaptureSignalDevice::flushPartial() {
    if (fill_ == 0 || queue_.empty()) return false;
    PcmBuffer* b = queue_.front();
    queue_.pop_front();
    b->samples = fill_;
    b->markDone();
    fill_ = 0;
    return true;
}

bool CaptureSignalDevice::produce(int64_t frames) {
    const size_t ch = size_t(format_.channels);
    size_t left = size_t(std::max<int64_t>(frames, 0)) * ch;
    bool completed = false;
    // Frames that find no block are lost, as on a real device.
    while (left > 0 && !queue_.empty()) {
        PcmBuffer& b = *queue_.front();
        const size_t room = b.memory.size() - b.memory.size() % ch;
        const size_t n = std::min(left, room - fill_);
        int16_t* out = b.memory.data() + fill_;
        if (signal_.empty()) {
            std::fill(out, out + n, int16_t(0));
        } else {
            for (size_t i = 0; i < n; ++i) {
                out[i] = signal_[signalPos_];
                if (++signalPos_ == signal_.size()) signalPos_ = 0;
            }
        }
        fill_ += n;
        left -= n;
        if (fill_ >= room) {
            queue_.pop_front();
            b.samples = fill_;
            b.markDone();
            fill_ = 0;
            completed = true;
        }
    }
    return completed;
}

void CaptureSignalDevice::run() {
    std::unique_lock lock(mutex_);
    const int64_t rate = format_.sampleRate;
    while (!stopping_) {
        if (!running_ || queue_.empty()) {
            wake_.wait(lock);
            // Time that passed with no block to fill is lost, not made up for.
            anchor_ = SteadyClock::now();
            produced_ = 0;
            continue;
        }
        const auto now = SteadyClock::now();
        const int64_t ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - anchor_).count();
        const int64_t due = ns * rate / 1000000000 - produced_;
        produced_ += due;
        if (produced_ >= rate * 60) {
            const int64_t secs = produced_ / rate;
            anchor_ += std::chrono::seconds(secs);
            produced_ -= secs * rate;
        }
        if (produce(due) && notify_) {
            Notify notify = notify_;
            lock.unlock();
            notify();
            lock.lock();
        }
        if (queue_.empty() || !running_) continue;
        // Sleep until the front block is full.
        const size_t ch = size_t(format_.channels);
        const PcmBuffer& b = *queue_.front();
        const int64_t need = int64_t((b.memory.size() - b.memory.size() % ch - fill_) / ch);
        wake_.wait_until(
            lock, anchor_ + std::chrono::nanoseconds((produced_ + need) * 1000000000 / rate));
    }
}

} // namespace kav::platform
