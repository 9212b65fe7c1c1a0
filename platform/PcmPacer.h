#pragma once
// The clock of a paced stream: frames fall due at the sample rate on the steady clock from
// the moment the pacer starts, and time stops while it is stopped, as a sound card's does
// while it has nothing to play. Used by the device thread only, except wake().
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kav::platform {

class PcmPacer {
public:
    using SteadyClock = std::chrono::steady_clock;

    // Stops the clock too.
    void setRate(int32_t sampleRate);
    // Time stops; the clock starts afresh at the next due().
    void stop() { running_ = false; }
    // Frames whose time has come and that were not taken yet; starts a stopped clock now.
    int64_t due();
    // Counts `frames` as taken; the moment the first of them fell due.
    SteadyClock::time_point take(int64_t frames);
    // Sleeps until `frames` more than were taken are due (0: no such limit), wake() is
    // called, or `timeoutMs` passes (-1: no limit).
    void wait(int64_t frames, int timeoutMs);
    // Ends the current or the next wait(). Safe from any thread.
    void wake();

private:
    SteadyClock::time_point timeOf(int64_t frame) const;

    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeUp_ = false;
    int64_t rate_ = 44100;
    bool running_ = false;
    SteadyClock::time_point anchor_;
    int64_t taken_ = 0; // frames taken since anchor_
};

} // namespace kav::platform
