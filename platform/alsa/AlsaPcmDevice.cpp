#include "platform/alsa/AlsaPcmDevice.h"

#include "platform/alsa/AlsaStreamOpen.h"

#include <algorithm>
#include <cerrno>

namespace kav::platform {
namespace {

// Short enough that volume changes are heard at once, long enough to ride out a busy PC
// (the real depth is the players' own queue of blocks).
constexpr unsigned kLatencyUs = 200000;

} // namespace

AlsaPcmDevice::AlsaPcmDevice(std::string name) : name_(std::move(name)) {}

AlsaPcmDevice::~AlsaPcmDevice() {
    close();
}

PcmResult AlsaPcmDevice::open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) {
    close();
    if (!poll_.valid()) {
        openError_ = "no wake-up pipe for the ALSA device thread";
        return PcmResult::failed;
    }
    snd_pcm_t* pcm = nullptr;
    snd_pcm_uframes_t periodSize = 0;
    if (PcmResult r = openAlsaStream(name_, SND_PCM_STREAM_PLAYBACK, format, mode, kLatencyUs, pcm,
                                     &periodSize, &openError_);
        r != PcmResult::ok)
        return r;
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    const bool canPause =
        snd_pcm_hw_params_current(pcm, hw) >= 0 && snd_pcm_hw_params_can_pause(hw);

    std::lock_guard lock(mutex_);
    pcm_ = pcm;
    format_ = format;
    notify_ = std::move(onBufferDone);
    queue_.setChannels(format.channels);
    periodFrames_ = std::clamp<size_t>(periodSize, 64, 16384);
    scratch_.assign(periodFrames_ * size_t(format.channels), 0);
    canPause_ = canPause;
    wantPause_ = hwPaused_ = false;
    resetsAsked_ = resetsDone_ = 0;
    stopping_ = false;
    running_ = true;
    underruns_ = 0;
    thread_ = std::thread([this] { run(); });
    return PcmResult::ok;
}

bool AlsaPcmDevice::write(PcmBuffer& buffer) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        if (!pcm_) return false;
        // A wake is needed only when the queue was empty, because the thread does not sleep
        // without limit on a filled queue unless it is paused, and restart() wakes it then.
        wake = queue_.empty();
        queue_.push(buffer);
    }
    if (wake) poll_.wake();
    return true;
}

void AlsaPcmDevice::pause() {
    {
        std::lock_guard lock(mutex_);
        wantPause_ = true;
    }
    poll_.wake();
}

void AlsaPcmDevice::restart() {
    {
        std::lock_guard lock(mutex_);
        wantPause_ = false;
    }
    poll_.wake();
}

void AlsaPcmDevice::reset() {
    std::unique_lock lock(mutex_);
    if (!pcm_) return;
    // The ticket lets several callers wait at once: with resets 1 and 2 asked, one pass sets the
    // done count to 2 and releases both. The wait also ends when the thread exits.
    const uint64_t ticket = ++resetsAsked_;
    wantPause_ = false;
    poll_.wake();
    handled_.wait(lock, [&] { return resetsDone_ >= ticket || !running_; });
}

void AlsaPcmDevice::close() {
    {
        std::lock_guard lock(mutex_);
        if (!pcm_) return;
        stopping_ = true;
    }
    poll_.wake();
    // Joined without the mutex, which run() needs in order to finish. After the join no other
    // thread uses the stream, so it can be closed here.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    queue_.clear();
    notify_ = nullptr;
}

bool AlsaPcmDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return pcm_ != nullptr;
}

int AlsaPcmDevice::underruns() const {
    std::lock_guard lock(mutex_);
    return underruns_;
}

bool AlsaPcmDevice::applyCommands(bool& didReset) {
    bool gaveBack = false;
    didReset = resetsDone_ < resetsAsked_;
    if (didReset) {
        // Dropping discards what ALSA still holds but leaves the stream unable to take data until
        // it is prepared again.
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
        gaveBack = queue_.clear();
        hwPaused_ = false;
        resetsDone_ = resetsAsked_;
        handled_.notify_all();
    }
    if (wantPause_ && !hwPaused_) {
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING) {
            // Without hardware pause the few hundred ms inside ALSA are dropped; the blocks
            // stay queued, so nothing the owner handed over is lost.
            if (!canPause_ || snd_pcm_pause(pcm_, 1) < 0) {
                snd_pcm_drop(pcm_);
                snd_pcm_prepare(pcm_);
            }
        }
        // Set even when the stream was not running: this flag is what keeps run() from rendering
        // and writing.
        hwPaused_ = true;
    } else if (!wantPause_ && hwPaused_) {
        // A stream that was dropped instead of paused is already prepared, and the next writes
        // start it again.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED && snd_pcm_pause(pcm_, 0) < 0)
            snd_pcm_prepare(pcm_);
        hwPaused_ = false;
    }
    return gaveBack;
}

void AlsaPcmDevice::run() {
    const size_t ch = size_t(format_.channels);
    size_t offset = 0;  // frames of scratch_ already written
    size_t pending = 0; // frames of scratch_ still to write
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        bool didReset;
        bool completed = applyCommands(didReset);
        // The rest of the scratch buffer came from blocks the reset has just cleared, so it must
        // not be played.
        if (didReset) pending = offset = 0;
        if (!hwPaused_ && pending == 0 && !queue_.empty()) {
            offset = 0;
            pending = queue_.render(periodFrames_, scratch_.data(), gain(), completed);
        }
        if (completed && notify_) {
            // The callback is copied and called without the mutex, so it may call write(). Frames
            // already rendered stay pending and are written on a later pass.
            Notify notify = notify_;
            lock.unlock();
            notify();
            lock.lock();
            continue; // a command may have come meanwhile
        }
        if (hwPaused_ || pending == 0) {
            lock.unlock();
            // A wake sent between the unlock and this sleep is not lost: the event stays set until
            // wait() reads it.
            poll_.wait(nullptr, -1);
            lock.lock();
            continue;
        }
        lock.unlock();
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm_, scratch_.data() + offset * ch, snd_pcm_uframes_t(pending));
        if (n >= 0) {
            // A write may take only part. With 1024 frames pending and 600 taken, offset is 600
            // and the next pass writes the other 424.
            offset += size_t(n);
            pending -= std::min(pending, size_t(n));
        } else if (n == -EAGAIN) {
            // ALSA's buffer is full; sleep until it has room, a command comes or a second passes.
            poll_.wait(pcm_, 1000);
        } else {
            if (n == -EPIPE) {
                lock.lock();
                ++underruns_;
                lock.unlock();
            }
            // After a successful recovery pending is unchanged, so the same frames are written
            // again.
            if (snd_pcm_recover(pcm_, int(n), 1) < 0) {
                // A stream that cannot be brought back: drop the piece and go on at the
                // pace of the hardware's period, so the queue still moves.
                pending = 0;
                // For 1024 frames at 44100 Hz this is 23 + 1 = 24 ms; the added one keeps the wait
                // from being zero.
                poll_.wait(nullptr, int(periodFrames_ * 1000 / size_t(format_.sampleRate)) + 1);
                snd_pcm_prepare(pcm_);
            }
        }
        lock.lock();
    }
    // Releases a reset() still waiting for an answer that this thread will no longer give.
    running_ = false;
    handled_.notify_all();
}

} // namespace kav::platform
