#include "platform/PcmPacer.h"

#include <algorithm>
#include <optional>

namespace kav::platform {

void PcmPacer::setRate(int32_t sampleRate) {
    rate_ = std::max<int32_t>(sampleRate, 1);
    running_ = false;
}

int64_t PcmPacer::due() {
    const auto now = SteadyClock::now();
    if (!running_) {
        anchor_ = now;
        taken_ = 0;
        running_ = true;
        return 0;
    }
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - anchor_).count();
    // Seconds and the rest apart, so that a long stall times the rate cannot overflow.
    const int64_t frames = ns / 1000000000 * rate_ + ns % 1000000000 * rate_ / 1000000000;
    return std::max<int64_t>(frames - taken_, 0);
}

PcmPacer::SteadyClock::time_point PcmPacer::take(int64_t frames) {
    const auto start = timeOf(taken_);
    taken_ += frames;
    // Keep the frame arithmetic small over months of running.
    if (taken_ >= rate_ * 60) {
        const int64_t secs = taken_ / rate_;
        anchor_ += std::chrono::seconds(secs);
        taken_ -= secs * rate_;
    }
    return start;
}

PcmPacer::SteadyClock::time_point PcmPacer::timeOf(int64_t frame) const {
    return anchor_ + std::chrono::nanoseconds(frame * 1000000000 / rate_);
}

void PcmPacer::wait(int64_t frames, int timeoutMs) {
    std::optional<SteadyClock::time_point> until;
    if (timeoutMs >= 0) until = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    if (frames > 0 && running_) {
        const auto at = timeOf(taken_ + frames);
        if (!until || at < *until) until = at;
    }
    std::unique_lock lock(mutex_);
    if (until)
        woken_.wait_until(lock, *until, [this] { return wakeUp_; });
    else
        woken_.wait(lock, [this] { return wakeUp_; });
    wakeUp_ = false;
}

void PcmPacer::wake() {
    {
        std::lock_guard lock(mutex_);
        wakeUp_ = true;
    }
    woken_.notify_one();
}

} // namespace kav::platform
