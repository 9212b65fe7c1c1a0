/*
 * Fills queued blocks from a looping signal or with zeros, through produce(), which both pacings
 * share. With real-time pacing a thread in run() works out from the clock how many frames are due;
 * with manual pacing advanceFrames() passes the count in. One mutex guards the queue, the flags
 * and the clock state, and notifications go out after it is released. Blocks may be added before
 * start(), but none is filled until then.
 */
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
    // Done before taking the lock, since close() takes it too. An open that is then refused leaves
    // the device closed.
    close();
    std::lock_guard lock(mutex_);
    if (refuse_) return PcmResult::noDevice;
    if (!pcmFormatSupported(format)) return PcmResult::badFormat;
    format_ = format;
    notify_ = std::move(onBufferDone);
    queue_.setChannels(format.channels);
    open_ = true;
    running_ = false;
    stopping_ = false;
    signalPos_ = 0;
    if (pacing_ == Pacing::realTime) thread_ = std::thread([this] { run(); });
    return PcmResult::ok;
}

bool CaptureSignalDevice::addBuffer(PcmBuffer& buffer) {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return false;
        queue_.push(buffer);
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
        completed = queue_.flushPartial();
        notify = notify_;
    }
    // Called without the lock, so that the callback can hand the block straight back through
    // addBuffer(), which locks the same mutex.
    if (completed && notify) notify();
}

void CaptureSignalDevice::reset() {
    bool any;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        // The partial block goes first because clear() does not record how much of it was filled.
        const bool flushed = queue_.flushPartial();
        const bool cleared = queue_.clear();
        any = flushed || cleared;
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
    // Joined without the lock, which run() needs in order to see stopping_ and leave. The callback
    // must therefore not call close() from that thread.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    queue_.clear();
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

bool CaptureSignalDevice::produce(int64_t frames) {
    const size_t ch = size_t(format_.channels);
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge one.
    size_t left = size_t(std::max<int64_t>(frames, 0)) * ch;
    bool completed = false;
    // Frames that find no block are lost, as on a real device.
    while (left > 0 && !queue_.empty()) {
        const std::span<int16_t> space = queue_.space();
        const size_t n = std::min(left, space.size());
        int16_t* out = space.data();
        if (signal_.empty()) {
            std::fill(out, out + n, int16_t(0));
        } else {
            for (size_t i = 0; i < n; ++i) {
                out[i] = signal_[signalPos_];
                // The position carries over between blocks, so the signal continues across their
                // borders; only open() rewinds it.
                if (++signalPos_ == signal_.size()) signalPos_ = 0;
            }
        }
        left -= n;
        if (queue_.commit(n)) completed = true;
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
        // Counting from the anchor keeps rounding errors from adding up: at 48000 Hz, 10 ms after
        // the anchor makes 480 frames, and with 240 already produced, 240 are due.
        const int64_t due = ns * rate / 1000000000 - produced_;
        produced_ += due;
        // Moving the anchor on by whole seconds keeps the products with `rate` small without
        // losing a frame: at 48000 Hz, 2880100 produced frames become 60 seconds and 100 frames.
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
        // The lock may have been released for the callback, so the device may have been stopped or
        // closed since.
        if (queue_.empty() || !running_) continue;
        // Sleep until the front block is full.
        const int64_t need = int64_t(queue_.space().size() / size_t(format_.channels));
        wake_.wait_until(
            lock, anchor_ + std::chrono::nanoseconds((produced_ + need) * 1000000000 / rate));
    }
}

} // namespace kav::platform
