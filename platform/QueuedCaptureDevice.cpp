#include "platform/QueuedCaptureDevice.h"

namespace kav::platform {

QueuedCaptureDevice::QueuedCaptureDevice(std::unique_ptr<CaptureStream> stream)
    : stream_(std::move(stream)) {}

QueuedCaptureDevice::~QueuedCaptureDevice() {
    close();
}

PcmResult QueuedCaptureDevice::open(const PcmFormat& format, PcmOpenMode mode,
                                    Notify onBufferDone) {
    close();
    const PcmStreamOpen opened = stream_->open(format, mode);
    if (opened.result != PcmResult::ok) return opened.result;
    {
        std::lock_guard lock(thread_.mutex());
        channels_ = size_t(format.channels);
        queue_.setChannels(format.channels);
        open_ = true;
        wantRun_ = wantReset_ = running_ = false;
    }
    thread_.start(std::move(onBufferDone), [this](auto& lock) { step(lock); });
    return PcmResult::ok;
}

bool QueuedCaptureDevice::addBuffer(PcmBuffer& buffer) {
    {
        std::lock_guard lock(thread_.mutex());
        if (!open_) return false;
        queue_.push(buffer);
    }
    wake();
    return true;
}

void QueuedCaptureDevice::start() {
    {
        std::lock_guard lock(thread_.mutex());
        if (!open_) return;
        wantRun_ = true;
    }
    wake();
}

void QueuedCaptureDevice::stop() {
    halt(false);
}

void QueuedCaptureDevice::reset() {
    halt(true);
}

void QueuedCaptureDevice::halt(bool giveBackAll) {
    std::unique_lock lock(thread_.mutex());
    if (!open_) return;
    wantRun_ = false;
    if (giveBackAll) wantReset_ = true;
    thread_.await(lock, [this] { wake(); });
}

void QueuedCaptureDevice::close() {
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

bool QueuedCaptureDevice::isOpen() const {
    std::lock_guard lock(thread_.mutex());
    return open_;
}

void QueuedCaptureDevice::step(std::unique_lock<std::mutex>& lock) {
    bool completed = false;
    if (!wantRun_ && running_) {
        stream_->drop();
        running_ = false;
        completed = queue_.flushPartial();
    }
    if (wantReset_) {
        if (queue_.clear()) completed = true;
        wantReset_ = false;
    }
    thread_.handled();
    if (wantRun_ && !running_) {
        stream_->start();
        running_ = true;
    }
    if (completed) {
        thread_.notify(lock);
        return;
    }
    if (!running_ || queue_.empty()) {
        lock.unlock();
        stream_->wait(0, -1);
        lock.lock();
        return;
    }
    // The front block stays put while the lock is let go: only this thread takes blocks
    // off the queue, and the owner keeps their memory until they come back.
    const std::span<int16_t> space = queue_.space();
    if (space.empty()) {
        // A block too small for one frame comes back as it is.
        if (queue_.commit(0)) thread_.notify(lock);
        return;
    }
    lock.unlock();
    const int64_t n = stream_->read(space);
    if (n == 0)
        stream_->wait(space.size() / channels_, 1000);
    else if (n < 0)
        stream_->wait(0, 100);
    lock.lock();
    if (n > 0 && queue_.commit(size_t(n) * channels_)) thread_.notify(lock);
}

} // namespace kav::platform
