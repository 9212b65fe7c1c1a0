/*
 * Keeps the shown state and its derived times together under one lock and raises a revision after
 * an update, so a painter can poll cheaply and then take a consistent snapshot.
 */
#include "playback/StatusDisplay.h"

namespace kav {

void StatusDisplay::setStatus(int state, std::string_view title, int32_t lengthMs) {
    {
        std::lock_guard guard(lock_);
        shown_.state = state;
        shown_.title.assign(title.substr(0, kMaxTitle));
        shown_.lengthMs = lengthMs;
        updateTimes(0);
    }
    revision_.fetch_add(1, std::memory_order_acq_rel);
}

void StatusDisplay::setPosition(int32_t positionMs) {
    bool changed;
    {
        std::lock_guard guard(lock_);
        const int32_t remainingBefore = shown_.remainingMs;
        const int32_t elapsedBefore = shown_.elapsedSeconds;
        updateTimes(positionMs);
        // Repeating a position leaves both values as they were, so no redraw is triggered.
        changed = remainingBefore != shown_.remainingMs || elapsedBefore != shown_.elapsedSeconds;
    }
    if (changed) revision_.fetch_add(1, std::memory_order_acq_rel);
}

// The caller holds lock_ and has set lengthMs. Adding 500 rounds to the nearest second: length
// 200000 at position 61600 leaves 138400 ms, shown as 62 s elapsed and 138 s remaining.
void StatusDisplay::updateTimes(int32_t positionMs) {
    // 64-bit sums: a length near the 32-bit limit minus a negative position must not wrap.
    const int64_t remaining = int64_t(shown_.lengthMs) - positionMs;
    shown_.remainingMs = int32_t(remaining);
    shown_.elapsedSeconds = int32_t((int64_t(positionMs) + 500) / 1000);
    shown_.remainingSeconds = int32_t((remaining + 500) / 1000);
}

int32_t StatusDisplay::remainingMs() const {
    std::lock_guard guard(lock_);
    return shown_.remainingMs;
}

StatusDisplay::Snapshot StatusDisplay::snapshot() const {
    std::lock_guard guard(lock_);
    return shown_;
}

} // namespace kav
