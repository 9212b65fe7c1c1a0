#include "playback/DeviceMixSource.h"

#include "audio/TimeText.h"
#include "audio/dsp/Wrap.h"
#include "playback/HeldDispatcher.h"
#include "playback/PlaybackEngine.h"
#include "playback/Playlist.h"
#include "playback/StatusDisplay.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kChannels = 2;

bool usable(const SourceRef& s) { return s->ok(); }

void readOrZero(const SourceRef& s, std::span<Sample> out) {
    if (out.empty()) return;
    if (usable(s)) s->read(out);
    else std::fill(out.begin(), out.end(), 0);
}

// No scaling and no clipping: the limiter at the end of the chain deals with the peaks.
void addInto(std::span<Sample> out, std::span<const Sample> in) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = wrap::add(out[i], in[i]);
}

} // namespace

DeviceMixSource::DeviceMixSource(PlaybackEngine& engine, int device)
    : AudioSource(PlaybackEngine::kRate, kChannels, kWidePeak), engine_(engine),
      device_(device), scratch_(size_t(kMaxReadFrames) * kChannels) {
    if (!validDevice()) return;
    std::lock_guard mix(engine_.mixLock_);
    engine_.deviceCount_ = std::max(engine_.deviceCount_, device_ + 1);
    ++engine_.mixes_[size_t(device_)];
}

DeviceMixSource::~DeviceMixSource() {
    if (!validDevice()) return;
    std::lock_guard mix(engine_.mixLock_);
    if (--engine_.mixes_[size_t(device_)] == 0) engine_.devices_[size_t(device_)].pending.clear();
}

bool DeviceMixSource::validDevice() const {
    return device_ >= 0 && device_ < PlaybackEngine::kMaxDevices;
}

void DeviceMixSource::read(std::span<Sample> out) {
    if (!validDevice()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    // Declared before the lock, so the playlist's change message of a step goes out after
    // the lock is released.
    HeldDispatcher::Hold hold;
    std::lock_guard mix(engine_.mixLock_);
    if (device_ == 0) readFirst(out);
    else readFollowing(out);
    engine_.devices_[size_t(device_)].framesRead += int64_t(out.size() / kChannels);
}

void DeviceMixSource::play(std::span<Sample> part) {
    if (part.empty()) return;
    PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    if (!usable(dev.next)) {
        readOrZero(dev.current, part);
        return;
    }
    if (!usable(dev.current)) {
        dev.next->read(part);
    } else {
        dev.current->read(part);
        for (size_t done = 0; done < part.size();) {
            const size_t chunk = std::min(part.size() - done, scratch_.size());
            const std::span<Sample> extra(scratch_.data(), chunk);
            dev.next->read(extra);
            addInto(part.subspan(done, chunk), extra);
            done += chunk;
        }
    }
    // `current` gives way to `next` once it has ended.
    if (dev.current->position() >= dev.current->length()) {
        dev.current = dev.next;
        dev.next.reset();
    }
}

void DeviceMixSource::readFirst(std::span<Sample> out) {
    PlaybackEngine::Device& dev = engine_.devices_[0];
    const int64_t n = int64_t(out.size() / kChannels);
    // Looked at every read, so that a timed entry is known to wait before its moment passes.
    const bool timedWait = engine_.timedHeadWaits();
    // m: frames of `current` alone before the next item begins.
    int64_t m = n;
    if (!usable(dev.next)) {
        m = usable(dev.current)
                ? dev.current->length() - dev.current->position() - engine_.cueOutFrames_ -
                      msToFrames(engine_.playlist_.headCueInMs(), PlaybackEngine::kRate)
                : 0;
        const EngineFlags& flags = engine_.flags_;
        const bool stepNow = m < n && !flags.engineStopped && !flags.externalProgramRunning &&
                             !timedWait && engine_.roomForStep();
        m = stepNow ? std::max<int64_t>(m, 0) : n;
    }
    play(out.first(size_t(m * kChannels)));
    if (m < n) {
        engine_.stepFrame_ = dev.framesRead + m;
        engine_.engineStep();
        play(out.subspan(size_t(m * kChannels)));
    }
}

void DeviceMixSource::readFollowing(std::span<Sample> out) {
    PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    const int64_t n = int64_t(out.size() / kChannels);
    const int64_t from = dev.framesRead;
    // Device 0 has decided: every item of its steps that begins inside this read starts at
    // its frame, whatever the flags say now. One whose frame has passed (this device read
    // ahead of device 0) starts at once.
    int64_t at = 0;
    while (!dev.pending.empty() && dev.pending.front().frame < from + n) {
        const int64_t k = std::max(dev.pending.front().frame - from, at);
        play(out.subspan(size_t(at * kChannels), size_t((k - at) * kChannels)));
        dev.next = SourceRef(dev.pending.pop());
        at = k;
    }
    play(out.subspan(size_t(at * kChannels)));
}

int64_t DeviceMixSource::position() const {
    if (!validDevice()) return 0;
    std::lock_guard mix(engine_.mixLock_);
    const PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    const int64_t pos = (usable(dev.next) ? dev.next : dev.current)->position();
    if (device_ == 0) {
        engine_.status_.setPosition(int32_t(framesToMs(pos, PlaybackEngine::kRate) - kQueuedMs));
    }
    return pos;
}

int64_t DeviceMixSource::length() const {
    if (!validDevice()) return 0;
    std::lock_guard mix(engine_.mixLock_);
    const PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    const EngineFlags& flags = engine_.flags_;
    // Items still to start on this device keep it running after device 0 has stopped.
    if ((!flags.engineStopped && !flags.externalProgramRunning) || !dev.pending.empty()) {
        const SourceRef& playing = usable(dev.next) ? dev.next : dev.current;
        // Past the item's end while the step waits for a timed entry: silence, for as
        // long as it takes.
        return std::max(playing->length(), playing->position()) + kRunningMarginFrames;
    }
    if (!usable(dev.current)) return -PlaybackEngine::kRate;
    return dev.current->length() + (flags.runOut ? kRunOutFrames : 0);
}

} // namespace kav
