#include "audio/WaveOutRun.h"

#include <chrono>

namespace kav {

bool WaveOutRun::detach(int64_t waitMs) {
    detached_.store(true, std::memory_order_release);
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(waitMs))) return false;
    source_.reset();
    return true;
}

} // namespace kav
