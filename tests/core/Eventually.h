#pragma once
// Waits for a state another thread or process brings about, polling it: true as soon as
// `done` holds, false when it still does not after `limit` (a hung thread, not a slow one).
#include <chrono>
#include <thread>

namespace kav::test {

template <class Done>
bool eventually(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace kav::test
