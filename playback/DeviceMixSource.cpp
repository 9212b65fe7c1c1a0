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
    if (device_ < 0 || device_ >= PlaybackEngine::kMaxDevices) return;
    std::lock_guard mix(engine_.mixLock_);
    engine_.deviceCount_ = std::max(engine_.deviceCount_, device_ + 1);
}

void DeviceMixSource::read(std::span<Sample> out) {
    const int64_t n = int64_t(out.size() / kChannels);
    if (device_ < 0 || device_ >= PlaybackEngine::kMaxDevices) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    // Declared before the lock, so the playlist's change message of a step goes out after
    // the lock is released.
    HeldDispatcher::Hold hold;
    std::lock_guard mix(engine_.mixLock_);
    PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    // Device 0 looks at the head at every read, so that a timed entry is known to wait
    // before its moment passes.
    const bool timedWait = device_ == 0 && engine_.timedHeadWaits();

    // Both streams together; `current` gives way to `next` once it has ended.
    auto mixBoth = [&](std::span<Sample> part) {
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
        if (dev.current->position() >= dev.current->length()) {
            dev.current = dev.next;
            dev.next.reset();
        }
    };

    if (usable(dev.next) && dev.trigger <= 0) {
        mixBoth(out);
        dev.framesRead += n;
        return;
    }

    // m: frames of `current` alone before the next item begins.
    int64_t m = n;
    const EngineFlags& flags = engine_.flags_;
    if (device_ == 0) {
        if (usable(dev.current)) {
            m = dev.current->length() - dev.current->position() - engine_.cueOutFrames_ -
                msToFrames(engine_.playlist_.headCueInMs(), PlaybackEngine::kRate);
        } else {
            m = 0;
        }
        const bool stepNow =
            m < n && !flags.engineStopped && !flags.externalProgramRunning && !timedWait;
        m = stepNow ? std::max<int64_t>(m, 0) : n;
    } else if (usable(dev.next)) {
        // Device 0 has decided; follow it whatever the flags say now, so all devices
        // switch at the same frame.
        m = std::clamp<int64_t>(dev.trigger, 0, n);
        dev.trigger -= n;
    }

    readOrZero(dev.current, out.first(size_t(m * kChannels)));
    if (m < n) {
        if (device_ == 0) {
            engine_.engineStep();
            const int64_t switchFrame = dev.framesRead + m;
            for (int d = 1; d < engine_.deviceCount_; ++d) {
                PlaybackEngine::Device& other = engine_.devices_[size_t(d)];
                other.trigger = switchFrame - other.framesRead;
            }
        }
        const std::span<Sample> rest = out.subspan(size_t(m * kChannels));
        if (usable(dev.next)) mixBoth(rest);
        else readOrZero(dev.current, rest);
    }
    dev.framesRead += n;
}

int64_t DeviceMixSource::position() const {
    if (device_ < 0 || device_ >= PlaybackEngine::kMaxDevices) return 0;
    std::lock_guard mix(engine_.mixLock_);
    const PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    const int64_t pos = (usable(dev.next) ? dev.next : dev.current)->position();
    if (device_ == 0) {
        engine_.status_.setPosition(int32_t(framesToMs(pos, PlaybackEngine::kRate) - kQueuedMs));
    }
    return pos;
}

int64_t DeviceMixSource::length() const {
    if (device_ < 0 || device_ >= PlaybackEngine::kMaxDevices) return 0;
    std::lock_guard mix(engine_.mixLock_);
    const PlaybackEngine::Device& dev = engine_.devices_[size_t(device_)];
    const EngineFlags& flags = engine_.flags_;
    if (!flags.engineStopped && !flags.externalProgramRunning) {
        const SourceRef& playing = usable(dev.next) ? dev.next : dev.current;
        // Past the item's end while the step waits for a timed entry: silence, for as
        // long as it takes.
        return std::max(playing->length(), playing->position()) + kRunningMarginFrames;
    }
    if (!usable(dev.current)) return -PlaybackEngine::kRate;
    return dev.current->length() + (flags.runOut ? kRunOutFrames : 0);
}

} // namespace kav
