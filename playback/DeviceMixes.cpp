#include "playback/DeviceMixes.h"

#include "audio/TimeText.h"
#include "audio/dsp/Wrap.h"
#include "playback/HeldDispatcher.h"
#include "playback/MixStepper.h"
#include "playback/StatusDisplay.h"

#include <algorithm>

namespace kav {
namespace {

bool usable(const SourceRef& s) {
    return s->ok();
}

int64_t framesOf(std::span<const Sample> s) {
    return int64_t(s.size() / DeviceMixes::kChannels);
}

std::span<Sample> frameSpan(std::span<Sample> s, int64_t from, int64_t to) {
    return s.subspan(size_t(from * DeviceMixes::kChannels),
                     size_t((to - from) * DeviceMixes::kChannels));
}

void readOrZero(const SourceRef& s, std::span<Sample> out) {
    if (out.empty()) return;
    if (usable(s))
        s->read(out);
    else
        std::fill(out.begin(), out.end(), 0);
}

// No scaling and no clipping: the limiter at the end of the chain deals with the peaks.
void addInto(std::span<Sample> out, std::span<const Sample> in) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = wrap::add(out[i], in[i]);
}

bool validDevice(int device) {
    return device >= 0 && device < DeviceMixes::kMaxDevices;
}

} // namespace

DeviceMixes::DeviceMixes(MixStepper& stepper, const EngineFlags& flags, StatusDisplay& status)
    : stepper_(stepper), flags_(flags), status_(status),
      scratch_(size_t(kMaxReadFrames) * kChannels) {}

void DeviceMixes::resetLocked() {
    for (Device& d : devices_) d = Device{};
    deviceCount_ = 1;
    cueOutFrames_ = 0;
    horizon_ = 0;
    leader_ = -1;
    stepFrame_ = 0;
    stallReads_ = 0;
}

void DeviceMixes::attach(int device) {
    if (!validDevice(device)) return;
    std::lock_guard lock(mutex_);
    deviceCount_ = std::max(deviceCount_, device + 1);
    if (mixes_[size_t(device)]++ == 0) devices_[size_t(device)].framesRead = horizon_;
}

void DeviceMixes::detach(int device) {
    if (!validDevice(device)) return;
    std::lock_guard lock(mutex_);
    if (--mixes_[size_t(device)] > 0) return;
    devices_[size_t(device)].pending.clear();
    if (firstMixLocked() < 0) status_.reset();
}

int DeviceMixes::firstMixLocked() const {
    for (int d = 0; d < kMaxDevices; ++d) {
        if (mixes_[size_t(d)] > 0) return d;
    }
    return -1;
}

int DeviceMixes::deviceCount() const {
    std::lock_guard lock(mutex_);
    return deviceCount_;
}

int64_t DeviceMixes::cueOutFrames() const {
    std::lock_guard lock(mutex_);
    return cueOutFrames_;
}

void DeviceMixes::queueNextLocked(int device, SourceRef stream) {
    Device& dev = devices_[size_t(device)];
    if (device == leader_)
        dev.next = std::move(stream);
    else
        dev.pending.push(stepFrame_, stream.shared());
}

void DeviceMixes::read(int device, std::span<Sample> out) {
    if (!validDevice(device)) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    // Declared before the lock, so the playlist's change message of a step goes out after
    // the lock is released.
    HeldDispatcher::Hold hold;
    std::lock_guard lock(mutex_);
    Device& dev = devices_[size_t(device)];
    const int64_t from = dev.framesRead;
    const int64_t n = framesOf(out);
    // Up to the horizon every step has been decided; beyond it this device decides.
    const int64_t decided = std::clamp<int64_t>(horizon_ - from, 0, n);
    playDecided(dev, frameSpan(out, 0, decided), from);
    if (decided < n) {
        leader_ = device;
        lead(device, frameSpan(out, decided, n), from + decided);
        leader_ = -1;
        horizon_ = from + n;
    }
    dev.framesRead = from + n;
}

void DeviceMixes::playDecided(Device& dev, std::span<Sample> out, int64_t from) {
    const int64_t n = framesOf(out);
    int64_t at = 0;
    while (!dev.pending.empty() && dev.pending.front().frame < from + n) {
        const int64_t k = std::clamp<int64_t>(dev.pending.front().frame - from, at, n);
        play(dev, frameSpan(out, at, k));
        dev.next = SourceRef(dev.pending.pop());
        at = k;
    }
    play(dev, frameSpan(out, at, n));
}

int64_t DeviceMixes::framesBeforeNext(const Device& dev, int64_t cueIn) const {
    if (!usable(dev.current)) return 0;
    return dev.current->length() - dev.current->position() - cueOutFrames_ - cueIn;
}

void DeviceMixes::lead(int device, std::span<Sample> out, int64_t from) {
    Device& dev = devices_[size_t(device)];
    const int64_t n = framesOf(out);
    int64_t done = 0;
    // Looked at every leading read, so that a timed entry is known to wait before its
    // moment passes.
    int64_t cueIn = stepper_.lookAhead();
    // A step that queues nothing (a command, a missing record) lets the next entry begin
    // at once, in the same read.
    for (int steps = 0; steps < kStepsPerRead && !usable(dev.next); ++steps) {
        if (framesBeforeNext(dev, cueIn) >= n - done) break;
        const std::optional<int64_t> plan = stepper_.mayStep();
        if (!plan || !roomForStep()) break;
        cueIn = *plan;
        const int64_t m = framesBeforeNext(dev, cueIn);
        if (m >= n - done) break;
        if (m > 0) {
            play(dev, frameSpan(out, done, done + m));
            done += m;
        }
        stepFrame_ = from + done;
        stepper_.step();
        cueIn = stepper_.lookAhead();
    }
    play(dev, frameSpan(out, done, n));
}

bool DeviceMixes::roomForStep() {
    bool full = false;
    for (int d = 0; d < deviceCount_; ++d) {
        if (d != leader_) full = full || devices_[size_t(d)].pending.full();
    }
    if (full && stallReads_++ < kStallReads) return false;
    // A queue still full after so long belongs to an output that has stopped reading: it
    // must not hold the others' playback.
    for (int d = 0; d < deviceCount_ && full; ++d) {
        if (devices_[size_t(d)].pending.full()) devices_[size_t(d)].pending.clear();
    }
    stallReads_ = 0;
    return true;
}

void DeviceMixes::play(Device& dev, std::span<Sample> part) {
    if (part.empty()) return;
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

int64_t DeviceMixes::position(int device) const {
    if (!validDevice(device)) return 0;
    std::lock_guard lock(mutex_);
    const Device& dev = devices_[size_t(device)];
    const int64_t pos = (usable(dev.next) ? dev.next : dev.current)->position();
    if (device == firstMixLocked()) {
        status_.setPosition(int32_t(framesToMs(pos, kRate) - kQueuedMs));
    }
    return pos;
}

int64_t DeviceMixes::length(int device) const {
    if (!validDevice(device)) return 0;
    std::lock_guard lock(mutex_);
    const Device& dev = devices_[size_t(device)];
    // Items still to start on this device keep it running after the engine has stopped.
    if ((!flags_.engineStopped && !flags_.externalProgramRunning) || !dev.pending.empty()) {
        const SourceRef& playing = usable(dev.next) ? dev.next : dev.current;
        // Past the item's end while no step is taken (a timed entry waits): silence, for
        // as long as it takes.
        return std::max(playing->length(), playing->position()) + kRunningMarginFrames;
    }
    if (!usable(dev.current)) return -kRate;
    return dev.current->length() + (flags_.runOut ? kRunOutFrames : 0);
}

} // namespace kav
