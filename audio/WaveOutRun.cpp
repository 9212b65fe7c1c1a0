#include "audio/WaveOutRun.h"

#include <chrono>
#include <thread>

namespace kav {

bool WaveOutRun::detach(int64_t waitMs) {
    detached_.store(true, std::memory_order_release);
    // Polled rather than a timed lock: this happens only after a stop timed out, and a
    // plain mutex is one the race checker follows.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::unique_lock lock(mutex_, std::try_to_lock);
    while (!lock.owns_lock()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.try_lock();
    }
    source_.reset();
    return true;
}

} // namespace kav
