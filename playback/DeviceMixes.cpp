#include "playback/DeviceMixes.h"

#include "audio/TimeText.h"
#include "audio/dsp/Wrap.h"
#include "playback/HeldDispatcher.h"
#include "playback/MixStepper.h"
#include "playback/StatusDisplay.h"

#include <algorithm>

namespace kav {
namespace {

int64_t framesOf(std::span<const Sample> s) {
    return int64_t(s.size() / DeviceMixes::kChannels);
}

bool usable(const SourceRef& s) {
    return s->ok();
}

std::span<Sample> frameSpan(Sample* out, int64_t frames) {
    return std::span<Sample>(out, size_t(frames * DeviceMixes::kChannels));
}

// A read of `frames` frames into `out`, or a skip of them with no `out`.
void take(const SourceRef& s, Sample* out, int64_t frames) {
    if (out)
        s->read(frameSpan(out, frames));
    else
        s->skip(frames);
}

void readOrZero(const SourceRef& s, Sample* out, int64_t frames) {
    if (frames <= 0) return;
    if (usable(s))
        take(s, out, frames);
    else if (out)
        std::fill(out, out + frames * DeviceMixes::kChannels, 0);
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
    : stepper_(stepper), flags_(flags), status_(status) {
    for (Device& d : devices_) d.scratch.resize(size_t(kMaxReadFrames) * kChannels);
}

void DeviceMixes::reset(const std::function<void()>& alsoLocked) {
    std::array<std::unique_lock<std::mutex>, kMaxDevices> reads;
    for (int d = 0; d < kMaxDevices; ++d)
        reads[size_t(d)] = std::unique_lock(devices_[size_t(d)].lock);
    std::lock_guard lock(mutex_);
    for (Device& d : devices_) {
        d.current.reset();
        d.next.reset();
        d.framesRead = 0;
        d.pending.clear();
        d.follower = false;
        d.skipFrames = 0;
        d.joinedAt = 0;
        d.endTold = nullptr;
    }
    deviceCount_ = 1;
    cueOutFrames_ = 0;
    horizon_ = 0;
    leader_ = -1;
    stepFrame_ = 0;
    stallReads_ = 0;
    if (alsoLocked) alsoLocked();
}

void DeviceMixes::attach(int device) {
    if (!validDevice(device)) return;
    std::lock_guard lock(mutex_);
    deviceCount_ = std::max(deviceCount_, device + 1);
    if (mixes_[size_t(device)]++ > 0) return;
    Device& dev = devices_[size_t(device)];
    // No read of this device runs now: its old mix is gone, the new one not read yet.
    const int64_t left = dev.framesRead;
    dev.framesRead = horizon_;
    dev.joinedAt = horizon_;
    // Back after the others have read on (an output reopened on its own): deciding from
    // what it held would move the others' steps, so it plays what their steps give it. What
    // it held goes on from where the others are heard now (they read about an output queue
    // ahead), unless it is too far behind: then it waits for the next item in silence.
    dev.follower = horizon_ > 0;
    dev.skipFrames = 0;
    if (dev.follower) {
        const int64_t heard = horizon_ - msToFrames(kQueuedMs, kRate);
        if (heard - left > kRejoinSkipFrames) {
            dev.current.reset();
            dev.next.reset();
        } else {
            dev.skipFrames = std::max<int64_t>(heard - left, 0);
        }
    }
}

void DeviceMixes::skipHeld(Device& dev) {
    while (dev.skipFrames > 0) {
        const int64_t n = std::min<int64_t>(dev.skipFrames, kMaxReadFrames);
        // Read, not skipped: what this device plays next decodes as it would have.
        readOrZero(dev.current, dev.scratch.data(), n);
        if (usable(dev.next)) dev.next->read(frameSpan(dev.scratch.data(), n));
        dev.skipFrames -= n;
        if (usable(dev.current) && dev.current->position() >= dev.current->length()) {
            dev.current = dev.next;
            dev.next.reset();
        }
    }
}

bool DeviceMixes::othersLeadLocked(int device) const {
    for (int d = 0; d < kMaxDevices; ++d) {
        if (d != device && mixes_[size_t(d)] > 0 && !devices_[size_t(d)].follower) return true;
    }
    return false;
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

void DeviceMixes::queueNextLocked(int device, SourceRef stream, bool cut) {
    devices_[size_t(device)].pending.push(stepFrame_, stream.shared(), cut);
    if (device == leader_) queuedForLeader_ = true;
}

void DeviceMixes::read(int device, std::span<Sample> out) {
    pull(device, out.data(), int64_t(out.size() / kChannels));
}

void DeviceMixes::skip(int device, int64_t frames) {
    pull(device, nullptr, std::max<int64_t>(frames, 0));
}

void DeviceMixes::pull(int device, Sample* out, int64_t frames) {
    if (!validDevice(device)) {
        if (out) std::fill(out, out + frames * kChannels, 0);
        return;
    }
    // Declared first, so the posts of a step (the playlist's change message, the log lines)
    // go out once every lock is released.
    HeldDispatcher::Hold hold;
    Device& dev = devices_[size_t(device)];
    std::lock_guard own(dev.lock);
    skipHeld(dev);
    const int64_t from = dev.framesRead;
    const int64_t end = from + frames;
    for (int64_t at = from; at < end;) {
        // Under the mix lock: how far this device may play, and the item that begins there.
        int64_t until;
        SwitchQueue::Switch next;
        {
            std::unique_lock lock(mutex_);
            if (at >= horizon_) {
                // Another device may be deciding right now; then it may have moved on.
                leaderDone_.wait(lock, [&] { return leader_ < 0; });
                if (at >= horizon_ && !(dev.follower && othersLeadLocked(device)))
                    decide(device, at, end, lock);
            }
            // A follower past the horizon plays on from what it holds.
            until = at >= horizon_ ? end : std::min(horizon_, end);
            if (!dev.pending.empty() && dev.pending.front().frame < until) {
                until = std::max(dev.pending.front().frame, at);
                next = dev.pending.pop();
            }
        }
        play(device, dev, out ? out + (at - from) * kChannels : nullptr, until - at, at);
        at = until;
        if (next.stream) tellSwitch(device, dev, next, at);
        if (next.stream && next.cut) {
            dev.current = SourceRef(std::move(next.stream));
            dev.endTold = nullptr;
            dev.next.reset();
        } else if (next.stream) {
            dev.next = SourceRef(std::move(next.stream));
        }
    }
    dev.framesRead = end;
}

void DeviceMixes::tellSwitch(int device, Device& dev, const SwitchQueue::Switch& next, int64_t at) {
    PlayObserver* o = observer_.load(std::memory_order_relaxed);
    if (!o) return;
    const int64_t frame = at - dev.joinedAt;
    // What the switch takes away ends here: everything with a cut, else a `next` that
    // had not begun to give way.
    if (next.cut && usable(dev.current) && dev.current.get() != dev.endTold)
        o->itemEnded(device, dev.current.get(), frame, true);
    if (usable(dev.next)) o->itemEnded(device, dev.next.get(), frame, next.cut);
    o->itemBegan(device, next.stream.get(), frame);
}

int64_t DeviceMixes::framesBeforeNext(const Device& dev, int64_t played, int64_t cueIn) const {
    if (!usable(dev.current)) return 0;
    return dev.current->length() - dev.current->position() - played - cueOutFrames_ - cueIn;
}

void DeviceMixes::decide(int device, int64_t at, int64_t end, std::unique_lock<std::mutex>& lock) {
    Device& dev = devices_[size_t(device)];
    leader_ = device;
    auto unlocked = [&](auto&& work) {
        lock.unlock();
        work();
        lock.lock();
    };
    // From what this device holds at the horizon (its streams are not read meanwhile).
    int64_t played = 0;
    bool overlapping = usable(dev.next);
    // Looked at every leading read, so that a timed entry is known to wait before its
    // moment passes.
    int64_t cueIn = stepper_.lookAhead();
    // A step that queues nothing (a command, a missing record) lets the next entry begin
    // at once.
    for (int steps = 0; steps < kStepsPerRead; ++steps) {
        // An exact time whose frame falls in this read: the timed head begins there, cutting
        // off what plays, unless an ordinary step comes first. One whose frame has been read
        // already would be heard late; the exact-time watch cuts for it instead.
        const std::optional<int64_t> cutFrame = stepper_.timedCutFrame(device);
        const bool cutHere = cutFrame && *cutFrame >= at && *cutFrame < end;
        const int64_t cutAt = cutHere ? std::max<int64_t>(*cutFrame - at, played) : 0;
        if (overlapping && !cutHere) break;
        int64_t m = overlapping ? end - at : framesBeforeNext(dev, played, cueIn);
        bool step = m < end - at - played;
        if (step && !(cutHere && cutAt <= played + std::max<int64_t>(m, 0))) {
            std::optional<int64_t> plan = stepper_.mayStep();
            if (!plan && stepper_.wantsSupply()) {
                unlocked([&] { stepper_.awaitSupply(); });
                plan = stepper_.mayStep();
            }
            step = plan && roomForStep();
            if (step) {
                cueIn = *plan;
                m = framesBeforeNext(dev, played, cueIn);
                step = m < end - at - played;
            }
            if (step && !(cutHere && cutAt <= played + std::max<int64_t>(m, 0))) {
                played += std::max<int64_t>(m, 0);
                stepFrame_ = at + played;
                queuedForLeader_ = false;
                stepper_.beginStep();
                unlocked([&] { stepper_.prepareStep(); });
                stepper_.finishStep();
                overlapping = queuedForLeader_;
                cueIn = stepper_.lookAhead();
                continue;
            }
        }
        if (!cutHere) break;
        played = cutAt;
        stepFrame_ = at + played;
        queuedForLeader_ = false;
        stepper_.beginCutStep();
        unlocked([&] { stepper_.prepareStep(); });
        stepper_.finishStep();
        cueIn = stepper_.lookAhead();
        // What was queued begins alone; nothing more is decided in this read.
        if (queuedForLeader_) break;
    }
    horizon_ = end;
    leader_ = -1;
    leaderDone_.notify_all();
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

void DeviceMixes::play(int device, Device& dev, Sample* out, int64_t frames, int64_t at) {
    if (frames <= 0) return;
    // The observer hears of the end of `current` inside this part, once.
    if (PlayObserver* o = observer_.load(std::memory_order_relaxed);
        o && usable(dev.current) && dev.current.get() != dev.endTold) {
        const int64_t left = dev.current->length() - dev.current->position();
        if (left <= frames) {
            dev.endTold = dev.current.get();
            o->itemEnded(device, dev.endTold, at + std::max<int64_t>(left, 0) - dev.joinedAt,
                         false);
        }
    }
    if (!usable(dev.next)) {
        readOrZero(dev.current, out, frames);
        return;
    }
    if (!usable(dev.current)) {
        take(dev.next, out, frames);
    } else if (!out) {
        dev.current->skip(frames);
        // In the pieces the mixing reads.
        for (int64_t done = 0; done < frames;) {
            const int64_t chunk = std::min<int64_t>(frames - done, framesOf(dev.scratch));
            dev.next->skip(chunk);
            done += chunk;
        }
    } else {
        const std::span<Sample> part = frameSpan(out, frames);
        dev.current->read(part);
        for (size_t done = 0; done < part.size();) {
            const size_t chunk = std::min(part.size() - done, dev.scratch.size());
            const std::span<Sample> extra(dev.scratch.data(), chunk);
            dev.next->read(extra);
            addInto(part.subspan(done, chunk), extra);
            done += chunk;
        }
    }
    // `current` gives way to `next` once it has ended.
    if (dev.current->position() >= dev.current->length()) {
        dev.current = dev.next;
        dev.next.reset();
        // A new stream may lie where the old one did.
        dev.endTold = nullptr;
    }
}

int64_t DeviceMixes::position(int device) const {
    if (!validDevice(device)) return 0;
    const Device& dev = devices_[size_t(device)];
    std::lock_guard own(dev.lock);
    const int64_t pos = (usable(dev.next) ? dev.next : dev.current)->position();
    std::lock_guard lock(mutex_);
    if (device == firstMixLocked()) {
        status_.setPosition(int32_t(framesToMs(pos, kRate) - kQueuedMs));
    }
    return pos;
}

int64_t DeviceMixes::length(int device) const {
    if (!validDevice(device)) return 0;
    const Device& dev = devices_[size_t(device)];
    std::lock_guard own(dev.lock);
    std::lock_guard lock(mutex_);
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
