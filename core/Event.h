#pragma once
// A signal between threads that stays set until reset (manual reset) or until one waiter
// takes it (automatic reset). One wait can cover several events.
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace kav {

class Event {
public:
    enum class Reset { manual, automatic };
    // Time-out value that waits without a limit.
    static constexpr int64_t kInfinite = -1;

    explicit Event(Reset reset = Reset::manual, bool initiallySet = false);
    ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // Whether the event is set, without waiting or taking it.
    bool isSet() const;

    // True when the event was set within timeoutMs (an automatic event is taken).
    bool wait(int64_t timeoutMs);

    // Waits until one of the events is set; its index, or -1 after timeoutMs. When several
    // are set, the first in the list wins (and only that one is taken).
    static int waitAny(std::initializer_list<Event*> events, int64_t timeoutMs);

private:
    struct Waiter {
        std::mutex mutex;
        std::condition_variable cv;
        bool woken = false;
    };
    bool tryTake(); // under mutex_
    void addWaiter(Waiter* w);
    void removeWaiter(Waiter* w);

    mutable std::mutex mutex_;
    bool set_;
    const bool automatic_;
    std::vector<Waiter*> waiters_;
};

} // namespace kav
