/*
 * Records from an ALSA stream into queued blocks on a thread of its own. The public methods only
 * set flags or queue blocks under the mutex and wake the thread, which alone starts, stops and
 * reads the stream while it runs. stop() and reset() also wait until the thread has carried them
 * out. The callback runs on that thread with the mutex released, so it may call addBuffer(), but
 * not stop(), reset() or close(), which wait for the thread itself.
 */
#include "platform/alsa/AlsaCaptureDevice.h"

#include "platform/alsa/AlsaStreamOpen.h"

#include <cerrno>

namespace kav::platform {

AlsaCaptureDevice::AlsaCaptureDevice(std::string name) : name_(std::move(name)) {}

AlsaCaptureDevice::~AlsaCaptureDevice() {
    close();
}

PcmResult AlsaCaptureDevice::open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) {
    close();
    if (!poll_.valid()) return PcmResult::failed;
    snd_pcm_t* pcm = nullptr;
    if (PcmResult r = openAlsaStream(name_, SND_PCM_STREAM_CAPTURE, format, mode, 500000, pcm);
        r != PcmResult::ok)
        return r;
    std::lock_guard lock(mutex_);
    pcm_ = pcm;
    format_ = format;
    notify_ = std::move(onBufferDone);
    queue_.setChannels(format.channels);
    wantRun_ = hwRunning_ = wantReset_ = false;
    commands_ = commandsDone_ = 0;
    stopping_ = false;
    alive_ = true;
    // The new thread blocks on the mutex until open() returns, so it sees all the fields set.
    thread_ = std::thread([this] { run(); });
    return PcmResult::ok;
}

bool AlsaCaptureDevice::addBuffer(PcmBuffer& buffer) {
    {
        std::lock_guard lock(mutex_);
        if (!pcm_) return false;
        queue_.push(buffer);
    }
    // The thread may be waiting without a limit for a block to fill.
    poll_.wake();
    return true;
}

void AlsaCaptureDevice::start() {
    {
        std::lock_guard lock(mutex_);
        wantRun_ = true;
    }
    poll_.wake();
}

void AlsaCaptureDevice::stop() {
    halt(false);
}

void AlsaCaptureDevice::reset() {
    halt(true);
}

void AlsaCaptureDevice::halt(bool giveBackAll) {
    std::unique_lock lock(mutex_);
    if (!pcm_) return;
    wantRun_ = false;
    if (giveBackAll) wantReset_ = true;
    // The ticket tells this request from earlier ones. If two callers hold tickets 1 and 2, one
    // pass of the thread can set commandsDone_ to 2 and release both. alive_ ends the wait when
    // the thread has stopped and will answer no more.
    const uint64_t ticket = ++commands_;
    poll_.wake();
    handled_.wait(lock, [&] { return commandsDone_ >= ticket || !alive_; });
}

void AlsaCaptureDevice::close() {
    {
        std::lock_guard lock(mutex_);
        if (!pcm_) return;
        stopping_ = true;
    }
    poll_.wake();
    // The mutex must be free here, because run() needs it to see stopping_ and finish. After the
    // join nothing else reads from the stream, so it can be closed.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    queue_.clear();
    notify_ = nullptr;
}

bool AlsaCaptureDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return pcm_ != nullptr;
}

void AlsaCaptureDevice::run() {
    // Read without the lock: format_ is set before the thread starts and changes only after
    // close() has joined it.
    const size_t ch = size_t(format_.channels);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        bool completed = false;
        if (!wantRun_ && hwRunning_) {
            snd_pcm_drop(pcm_);
            snd_pcm_prepare(pcm_);
            hwRunning_ = false;
            // Stopping gives back the block that was being filled; the others stay queued unless a
            // reset follows.
            completed = queue_.flushPartial();
        }
        if (wantReset_) {
            if (queue_.clear()) completed = true;
            wantReset_ = false;
        }
        if (commandsDone_ < commands_) {
            // Answered once the flags are dealt with but before the callback, so halt() does not
            // wait for the callback to finish.
            commandsDone_ = commands_;
            handled_.notify_all();
        }
        if (wantRun_ && !hwRunning_) {
            snd_pcm_prepare(pcm_);
            snd_pcm_start(pcm_);
            hwRunning_ = true;
        }
        if (completed && notify_) {
            Notify notify = notify_;
            lock.unlock();
            notify();
            lock.lock();
            // The flags may have changed while the mutex was free, so they are looked at again
            // from the top.
            continue;
        }
        if (!hwRunning_ || queue_.empty()) {
            // With no block to fill the stream overruns; it is recovered on the next read.
            lock.unlock();
            poll_.wait(nullptr, -1);
            lock.lock();
            continue;
        }
        const PcmBuffer* b = queue_.front();
        const std::span<int16_t> space = queue_.space();
        // The read runs without the mutex, so that addBuffer() and the others are not held up by
        // the device.
        lock.unlock();
        const snd_pcm_sframes_t n =
            snd_pcm_readi(pcm_, space.data(), snd_pcm_uframes_t(space.size() / ch));
        if (n == -EAGAIN) {
            poll_.wait(pcm_, 1000);
        } else if (n < 0) {
            // A recovered stream is only prepared after an overrun, so it has to be started again.
            if (snd_pcm_recover(pcm_, int(n), 1) >= 0)
                snd_pcm_start(pcm_);
            else
                poll_.wait(nullptr, 100);
        }
        lock.lock();
        // ALSA counts frames and the queue counts samples: 480 stereo frames are committed as 960.
        // A short read is fine, as the next pass goes on in the space that is left.
        if (n > 0 && queue_.front() == b && queue_.commit(size_t(n) * ch) && notify_) {
            Notify notify = notify_;
            lock.unlock();
            notify();
            lock.lock();
        }
    }
    // Set under the mutex, so a caller still waiting in halt() is released instead of waiting for
    // a thread that has ended.
    alive_ = false;
    handled_.notify_all();
}

} // namespace kav::platform
