#include "platform/QueuedPcmDevice.h"

#include <algorithm>

namespace kav::platform {

QueuedPcmDevice::QueuedPcmDevice(std::unique_ptr<PcmStream> stream) : stream_(std::move(stream)) {
    queue_.setHoldDone(true);
}

QueuedPcmDevice::~QueuedPcmDevice() {
    close();
}

PcmResult QueuedPcmDevice::open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) {
    close();
    PcmStreamOpen opened = stream_->open(format, mode);
    openError_ = opened.result == PcmResult::ok ? std::string() : std::move(opened.error);
    if (opened.result != PcmResult::ok) return opened.result;
    {
        std::lock_guard lock(thread_.mutex());
        format_ = format;
        queue_.setChannels(format.channels);
        periodFrames_ = std::clamp<size_t>(opened.periodFrames, 64, 16384);
        silent_ = opened.silent;
        scratch_.assign(periodFrames_ * size_t(format.channels), 0);
        offset_ = pending_ = 0;
        open_ = true;
        wantPause_ = wantDrop_ = paused_ = false;
    }
    thread_.start(std::move(onBufferDone), [this](auto& lock) { step(lock); });
    return PcmResult::ok;
}

bool QueuedPcmDevice::write(PcmBuffer& buffer) {
    bool wasEmpty;
    {
        std::lock_guard lock(thread_.mutex());
        if (!open_) return false;
        wasEmpty = queue_.empty();
        queue_.push(buffer);
    }
    // A thread busy with the front block needs no wake-up for blocks behind it.
    if (wasEmpty) wake();
    return true;
}

void QueuedPcmDevice::pause() {
    {
        std::lock_guard lock(thread_.mutex());
        wantPause_ = true;
    }
    wake();
}

void QueuedPcmDevice::restart() {
    {
        std::lock_guard lock(thread_.mutex());
        wantPause_ = false;
    }
    wake();
}

void QueuedPcmDevice::reset() {
    std::unique_lock lock(thread_.mutex());
    if (!open_) return;
    wantDrop_ = true;
    wantPause_ = false;
    thread_.await(lock, [this] { wake(); });
}

void QueuedPcmDevice::close() {
    {
        std::lock_guard lock(thread_.mutex());
        if (!open_) return;
    }
    thread_.stop([this] { wake(); });
    stream_->close();
    std::lock_guard lock(thread_.mutex());
    queue_.clear();
    open_ = false;
}

bool QueuedPcmDevice::isOpen() const {
    std::lock_guard lock(thread_.mutex());
    return open_;
}

void QueuedPcmDevice::step(std::unique_lock<std::mutex>& lock) {
    bool completed = false;
    if (wantDrop_) {
        stream_->drop();
        completed = queue_.clear();
        offset_ = pending_ = 0;
        paused_ = wantDrop_ = false;
    }
    if (wantPause_ != paused_) {
        stream_->pause(wantPause_);
        paused_ = wantPause_;
    }
    thread_.handled();
    // Blocks are rendered only here, under the lock, so none completes after pause()
    // returned and none written after a reset is dropped.
    if (!paused_ && pending_ == 0 && !queue_.empty()) {
        const size_t room = stream_->room();
        if (room == 0) {
            // A paced stream: sleep until the front block has played.
            const size_t front = std::max<size_t>(queue_.frontFrames(), 1);
            lock.unlock();
            stream_->wait(front, -1);
            lock.lock();
            return;
        }
        offset_ = 0;
        pending_ = queue_.render(std::min(room, periodFrames_), silent_ ? nullptr : scratch_.data(),
                                 gain(), completed);
        unheard_.store(stream_->delayFrames() + int64_t(pending_), std::memory_order_release);
        if (!silent_)
            noteOutput(
                std::span<const int16_t>(scratch_.data(), pending_ * size_t(format_.channels)));
    }
    if (completed) {
        thread_.notify(lock);
        return;
    }
    if (paused_ || pending_ == 0) {
        lock.unlock();
        stream_->wait(0, -1);
        lock.lock();
        return;
    }
    lock.unlock();
    const size_t ch = size_t(format_.channels);
    const int64_t n =
        stream_->write(std::span<const int16_t>(scratch_.data() + offset_ * ch, pending_ * ch));
    if (n > 0) {
        offset_ += size_t(n);
        pending_ -= std::min(pending_, size_t(n));
    } else if (n == 0) {
        stream_->wait(pending_, 1000);
    } else {
        // A stream that cannot be brought back: drop the piece and go on at the pace of
        // the period, so the queue still moves.
        lost_.fetch_add(int64_t(pending_), std::memory_order_relaxed);
        pending_ = 0;
        stream_->wait(0, int(periodFrames_ * 1000 / size_t(format_.sampleRate)) + 1);
    }
    lock.lock();
    // The blocks rendered into the piece are done once all of it is written.
    if (pending_ == 0 && queue_.releaseHeld()) thread_.notify(lock);
}

} // namespace kav::platform
