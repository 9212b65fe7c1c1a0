#include "platform/VirtualPcmDevice.h"

#include <algorithm>

namespace kav::platform {

PcmResult VirtualPcmDevice::open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) {
    close();
    std::lock_guard lock(mutex_);
    const PcmResult r = mode == PcmOpenMode::exact ? behaviour_.exactOpen : behaviour_.convertOpen;
    if (r != PcmResult::ok) return r;
    if (!pcmFormatSupported(format)) return PcmResult::badFormat;
    format_ = format;
    notify_ = std::move(onBufferDone);
    queue_.setChannels(format.channels);
    played_.clear();
    open_ = true;
    paused_ = false;
    clock_ = 0;
    firstPlayed_ = -1;
    underrun_ = 0;
    underruns_ = 0;
    dry_ = false;
    msRemainder_ = 0;
    ++opens_;
    return PcmResult::ok;
}

bool VirtualPcmDevice::write(PcmBuffer& buffer) {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    queue_.push(buffer);
    return true;
}

void VirtualPcmDevice::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void VirtualPcmDevice::restart() {
    std::lock_guard lock(mutex_);
    paused_ = false;
}

void VirtualPcmDevice::reset() {
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
        // With holdBuffers set the queue is not even touched, so the blocks stay queued and no
        // callback comes.
        if (behaviour_.holdBuffers || !queue_.clear()) return;
        notify = notify_;
    }
    if (notify) notify();
}

void VirtualPcmDevice::close() {
    std::lock_guard lock(mutex_);
    // Even a held block is let go here: its owner may free it next.
    queue_.clear();
    open_ = false;
    notify_ = nullptr;
}

bool VirtualPcmDevice::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

int64_t VirtualPcmDevice::unheardFrames() const {
    std::lock_guard lock(mutex_);
    return behaviour_.unheardFrames;
}

bool VirtualPcmDevice::discardsSamples() const {
    std::lock_guard lock(mutex_);
    return !behaviour_.keepSamples;
}

void VirtualPcmDevice::advanceFrames(int64_t frames) {
    if (frames <= 0) return;
    Notify notify;
    {
        std::lock_guard lock(mutex_);
        if (!open_) return;
        const int64_t start = clock_;
        clock_ += frames;
        if (paused_ || behaviour_.holdBuffers) return;
        const size_t ch = size_t(format_.channels);
        bool completed = false;
        int64_t done = 0;
        while (done < frames && !queue_.empty()) {
            const size_t ask = size_t(std::min<int64_t>(frames - done, 8192));
            scratch_.resize(ask * ch);
            const size_t got = queue_.render(
                ask, behaviour_.keepSamples ? scratch_.data() : nullptr, gain(), completed);
            if (got > 0 && firstPlayed_ < 0) firstPlayed_ = start + done;
            if (behaviour_.muteOutput)
                std::fill(scratch_.begin(), scratch_.begin() + ptrdiff_t(got * ch), int16_t(0));
            // A device that discards its samples never sees them: it tells no level.
            if (behaviour_.keepSamples || behaviour_.muteOutput)
                noteOutput(std::span<const int16_t>(scratch_.data(), got * ch));
            if (behaviour_.keepSamples)
                played_.insert(played_.end(), scratch_.begin(),
                               scratch_.begin() + ptrdiff_t(got * ch));
            done += int64_t(got);
        }
        underrun_ += frames - done;
        if (done < frames && firstPlayed_ >= 0 && !dry_) ++underruns_;
        dry_ = done < frames;
        if (completed) notify = notify_;
    }
    if (notify) notify();
}

void VirtualPcmDevice::advanceMs(int64_t ms) {
    int64_t frames;
    {
        std::lock_guard lock(mutex_);
        // At 44100 Hz, 1 ms gives 44 frames and a remainder of 100. The tenth such call reaches
        // 45000 and gives 45 frames, so 10 ms make exactly 441.
        const int64_t total = ms * format_.sampleRate + msRemainder_;
        frames = total / 1000;
        msRemainder_ = total % 1000;
    }
    advanceFrames(frames);
}

void VirtualPcmDevice::setBehaviour(const VirtualPcmBehaviour& behaviour) {
    std::lock_guard lock(mutex_);
    // The open answers matter from the next open(), while holdBuffers and keepSamples apply from
    // the next advance.
    behaviour_ = behaviour;
}

PcmFormat VirtualPcmDevice::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

bool VirtualPcmDevice::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

size_t VirtualPcmDevice::queuedBuffers() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::vector<int16_t> VirtualPcmDevice::played() const {
    std::lock_guard lock(mutex_);
    return played_;
}

int64_t VirtualPcmDevice::clockFrames() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

int64_t VirtualPcmDevice::firstPlayedFrame() const {
    std::lock_guard lock(mutex_);
    return firstPlayed_;
}

int64_t VirtualPcmDevice::underruns() const {
    std::lock_guard lock(mutex_);
    return underruns_;
}

int64_t VirtualPcmDevice::underrunFrames() const {
    std::lock_guard lock(mutex_);
    return underrun_;
}

int VirtualPcmDevice::opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

} // namespace kav::platform
