#include "platform/NullPcmDevice.h"

#include <algorithm>

namespace kav::platform {

NullPcmDevice::~NullPcmDevice() {
    // Derived parts are gone by now, so their hooks must not run: derived classes close
    // in their own destructors.
    close();
}

PcmResult NullPcmDevice::open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) {
    (void)mode;
    // Opening again ends the earlier session first, so a bad format or a refusing onOpen() leaves
    // the device closed.
    close();
    if (!pcmFormatSupported(format)) return PcmResult::badFormat;
    if (PcmResult r = onOpen(format); r != PcmResult::ok) return r;
    std::lock_guard lock(mutex_);
    format_ = format;
    notify_ = std::move(onBufferDone);
    queue_.setChannels(format.channels);
    // 20 ms pieces bound the stack of work done per wake-up for a derived device.
    scratch_.assign(size_t(std::max(1, format.sampleRate / 50)) * size_t(format.channels), 0);
    open_ = true;
    paused_ = false;
    stopping_ = false;
    anchored_ = false;
    // The new thread blocks on mutex_ until this method returns, so it sees the finished setup.
    thread_ = std::thread([this] { run(); });
    return PcmResult::ok;
}

bool NullPcmDevice::write(PcmBuffer& buffer) {
    bool wasEmpty;
    {
        std::lock_guard lock(mutex_);
        if (!open_) return false;
        wasEmpty = queue_.empty();
        queue_.push(buffer);
    }
    // A thread timing the front block needs no wake-up for blocks behind it.
    if (wasEmpty) wake_.notify_one();
    return true;
}

void NullPcmDevice::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
    // Dropping the anchor keeps the paused time from counting as played; run() sets a new one
    // after restart().
    anchored_ = false;
}

void NullPcmDevice::restart() {
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    wake_.notify_one();
}

void NullPcmDevice::reset() {
    bool any;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        any = queue_.clear();
        paused_ = false;
        anchored_ = false;
        notify = notify_;
    }
    wake_.notify_one();
    // Called on the caller's thread, after the lock is released, and only when clear() reported
    // something.
    if (any && notify) notify();
}

void NullPcmDevice::close() {
    {
        std::lock_guard lock(mutex_);
        if (!open_) return;
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined without the lock, since run() needs it to see stopping_ and leave. Blocks still
    // queued are then dropped without a notification.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        open_ = false;
        notify_ = nullptr;
    }
    onClose();
}

bool NullPcmDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void NullPcmDevice::run() {
    std::unique_lock lock(mutex_);
    const int64_t rate = format_.sampleRate;
    const size_t pieceFrames = scratch_.size() / size_t(format_.channels);
    while (!stopping_) {
        if (paused_ || queue_.empty()) {
            anchored_ = false;
            wake_.wait(lock);
            continue;
        }
        const auto now = SteadyClock::now();
        if (!anchored_) {
            anchor_ = now;
            played_ = 0;
            anchored_ = true;
        }
        const int64_t elapsedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - anchor_).count();
        int64_t due = elapsedNs * rate / 1000000000 - played_;
        bool completed = false;
        while (due > 0 && !queue_.empty() && !paused_ && !stopping_) {
            const size_t ask = std::min<size_t>(size_t(due), pieceFrames);
            const bool copy = wantsSamples();
            const size_t got =
                queue_.render(ask, copy ? scratch_.data() : nullptr, gain(), completed);
            const auto start = anchor_ + std::chrono::nanoseconds(played_ * 1000000000 / rate);
            played_ += int64_t(got);
            due -= int64_t(got);
            if (copy && got > 0) {
                lock.unlock();
                onPlayed(std::span<const int16_t>(scratch_.data(), got * size_t(format_.channels)),
                         start);
                lock.lock();
            }
        }
        if (completed && notify_) {
            Notify notify = notify_;
            lock.unlock();
            notify();
            lock.lock();
        }
        if (!anchored_) continue; // paused or reset meanwhile
        // Keep the frame arithmetic small over months of running.
        if (played_ >= rate * 60) {
            const int64_t secs = played_ / rate;
            anchor_ += std::chrono::seconds(secs);
            played_ -= secs * rate;
        }
        if (queue_.empty()) {
            // Ran dry: the next block starts when it arrives.
            anchored_ = false;
            continue;
        }
        const int64_t endFrame = played_ + int64_t(queue_.frontFrames());
        const auto wakeAt = anchor_ + std::chrono::nanoseconds(endFrame * 1000000000 / rate);
        wake_.wait_until(lock, wakeAt);
    }
}

} // namespace kav::platform
