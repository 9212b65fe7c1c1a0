#include "platform/alsa/AlsaCaptureDevice.h"

#include "platform/alsa/AlsaPcmDevice.h"

#include <algorithm>
#include <cerrno>

namespace kav::platform {

AlsaCaptureDevice::AlsaCaptureDevice(std::string name) : name_(std::move(name)) {}

AlsaCaptureDevice::~AlsaCaptureDevice() {
    close();
}

PcmResult AlsaCaptureDevice::open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) {
    close();
    if (name_.empty()) return PcmResult::noDevice;
    if (format.channels < 1 || format.channels > 8 || format.sampleRate < 1000 ||
        format.sampleRate > 384000)
        return PcmResult::badFormat;
    if (!poll_.valid()) return PcmResult::failed;
    snd_pcm_t* pcm = nullptr;
    int err = snd_pcm_open(&pcm, name_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (err < 0) return alsaResult(err);
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                             unsigned(format.channels), unsigned(format.sampleRate),
                             mode == PcmOpenMode::convert ? 1 : 0, 500000);
    if (err < 0) {
        snd_pcm_close(pcm);
        return err == -EBUSY ? PcmResult::busy : PcmResult::badFormat;
    }
    std::lock_guard lock(mutex_);
    pcm_ = pcm;
    format_ = format;
    notify_ = std::move(onBufferDone);
    fill_ = 0;
    wantRun_ = hwRunning_ = wantReset_ = false;
    commands_ = commandsDone_ = 0;
    stopping_ = false;
    alive_ = true;
    thread_ = std::thread([this] { run(); });
    return PcmResult::ok;
}

bool AlsaCaptureDevice::addBuffer(PcmBuffer& buffer) {
    {
        std::lock_guard lock(mutex_);
        if (!pcm_) return false;
        buffer.samples = 0;
        buffer.markQueued();
        queue_.push_back(&buffer);
    }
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
    std::unique_lock lock(mutex_);
    if (!pcm_) return;
    wantRun_ = false;
    const uint64_t ticket = ++commands_;
    poll_.wake();
    handled_.wait(lock, [&] { return commandsDone_ >= ticket || !alive_; });
}

void AlsaCaptureDevice::reset() {
    std::unique_lock lock(mutex_);
    if (!pcm_) return;
    wantRun_ = false;
    wantReset_ = true;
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
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    for (PcmBuffer* b : queue_) b->markDone();
    queue_.clear();
    fill_ = 0;
    notify_ = nullptr;
}

bool AlsaCaptureDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return pcm_ != nullptr;
}

bool AlsaCaptureDevice::flushPartial() {
    if (fill_ == 0 || queue_.empty()) return false;
    PcmBuffer* b = queue_.front();
    queue_.pop_front();
    b->samples = fill_;
    b->markDone();
    fill_ = 0;
    return true;
}

void AlsaCaptureDevice::run() {
    const size_t ch = size_t(format_.channels);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        bool completed = false;
        if (!wantRun_ && hwRunning_) {
            snd_pcm_drop(pcm_);
            snd_pcm_prepare(pcm_);
            hwRunning_ = false;
            completed = flushPartial();
        }
        if (wantReset_) {
            for (PcmBuffer* b : queue_) b->markDone();
            completed = completed || !queue_.empty();
            queue_.clear();
            fill_ = 0;
            wantReset_ = false;
        }
        if (commandsDone_ < commands_) {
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
            continue;
        }
        if (!hwRunning_ || queue_.empty()) {
            // With no block to fill the stream overruns; it is recovered on the next read.
            lock.unlock();
            poll_.wait(nullptr, -1);
            lock.lock();
            continue;
        }
        PcmBuffer* b = queue_.front();
        const size_t room = b->memory.size() - b->memory.size() % ch;
        int16_t* at = b->memory.data() + fill_;
        const size_t frames = (room - fill_) / ch;
        lock.unlock();
        const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, at, snd_pcm_uframes_t(frames));
        if (n == -EAGAIN) {
            poll_.wait(pcm_, 1000);
        } else if (n < 0) {
            if (snd_pcm_recover(pcm_, int(n), 1) >= 0)
                snd_pcm_start(pcm_);
            else
                poll_.wait(nullptr, 100);
        }
        lock.lock();
        if (n > 0 && !queue_.empty() && queue_.front() == b) {
            fill_ += size_t(n) * ch;
            if (fill_ >= room) {
                queue_.pop_front();
                b->samples = fill_;
                b->markDone();
                fill_ = 0;
                if (notify_) {
                    Notify notify = notify_;
                    lock.unlock();
                    notify();
                    lock.lock();
                }
            }
        }
    }
    alive_ = false;
    handled_.notify_all();
}

} // namespace kav::platform
