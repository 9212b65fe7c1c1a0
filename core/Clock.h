#pragma once
// Every reader of the time goes through a Clock, so that a whole day can be run on a
// virtual clock in seconds.
#include <atomic>
#include <cstdint>

namespace kav {

// Seconds since 1 January 1970 UTC. 64-bit in memory: 32-bit seconds end in 2038.
using Moment = int64_t;

class Clock {
public:
    virtual ~Clock() = default;
    // Wall-clock time in milliseconds since 1970.
    virtual int64_t nowMs() const = 0;
    // Monotonic milliseconds since an arbitrary start (the tick count).
    virtual int64_t tickMs() const = 0;

    Moment now() const { return floorDiv(nowMs(), 1000); }

private:
    static int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && (a < 0)); }
};

// The process's real clock (std::chrono system and steady clocks).
Clock& realClock();

// A clock that moves only when told to; safe to read from any thread.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startMs = 0) : wallMs_(startMs) {}
    int64_t nowMs() const override { return wallMs_.load(std::memory_order_acquire); }
    int64_t tickMs() const override { return tickMs_.load(std::memory_order_acquire); }
    // Moves both the wall clock and the tick count forward.
    void advanceMs(int64_t ms) {
        wallMs_.fetch_add(ms, std::memory_order_acq_rel);
        tickMs_.fetch_add(ms, std::memory_order_acq_rel);
    }
    // Sets the wall clock only (like a user changing the system time).
    void setNowMs(int64_t ms) { wallMs_.store(ms, std::memory_order_release); }

private:
    std::atomic<int64_t> wallMs_;
    std::atomic<int64_t> tickMs_{0};
};

} // namespace kav
