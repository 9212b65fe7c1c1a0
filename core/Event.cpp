/*
 * Blocks threads until one of several events is set. Each event keeps its flag and a list of
 * waiting threads under its own mutex; a wait puts one Waiter on its stack, registers it with the
 * events it covers, sleeps, then unregisters and checks again. set() takes the event's mutex first
 * and the waiter's second, so a thread must not hold its waiter's mutex while it locks an event.
 */
#include "core/Event.h"

#include <algorithm>
#include <chrono>

namespace kav {

Event::Event(Reset reset, bool initiallySet)
    : set_(initiallySet), automatic_(reset == Reset::automatic) {}

// Wakes all registered waiters, even for an automatic event: whichever locks the event first takes
// it, and the others find it clear and go back to waiting. The woken flag keeps a signal that
// arrives after registration but before the sleep.
void Event::set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    for (Waiter* w : waiters_) {
        std::lock_guard wl(w->mutex);
        w->woken = true;
        w->cv.notify_one();
    }
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::isSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool Event::tryTake() {
    if (!set_) return false;
    if (automatic_) set_ = false;
    return true;
}

// Takes no lock itself: waitAny calls it while holding mutex_, in the same hold as the failed
// tryTake.
void Event::addWaiter(Waiter* w) { waiters_.push_back(w); }

// Must run before the Waiter leaves waitAny's stack; as set() uses the pointer only under mutex_,
// no set() can still be touching it afterwards.
void Event::removeWaiter(Waiter* w) {
    std::lock_guard lock(mutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

bool Event::wait(int64_t timeoutMs) { return waitAny({this}, timeoutMs) == 0; }

int Event::waitAny(std::initializer_list<Event*> events, int64_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // Any negative time-out waits without limit; 0 checks the events and returns without sleeping
    // for long.
    const bool limited = timeoutMs >= 0;
    // Fixed once, so that rounds lost to another waiter do not lengthen the total wait.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    Waiter waiter;
    for (;;) {
        // Check and register under each event's lock, so that a set() after the check
        // finds the waiter registered and wakes it.
        int registered = 0;
        int taken = -1;
        for (Event* e : events) {
            std::lock_guard lock(e->mutex_);
            if (e->tryTake()) {
                taken = registered;
                break;
            }
            e->addWaiter(&waiter);
            ++registered;
        }
        if (taken < 0) {
            std::unique_lock wl(waiter.mutex);
            if (limited) {
                waiter.cv.wait_until(wl, deadline, [&] { return waiter.woken; });
            } else {
                waiter.cv.wait(wl, [&] { return waiter.woken; });
            }
            waiter.woken = false;
        }
        int i = 0;
        for (Event* e : events) {
            // Events from the taken one onwards were never registered: with {a, b} and only b set,
            // registered is 1, so only a is unregistered and 1 is returned.
            if (i++ == registered) break;
            e->removeWaiter(&waiter);
        }
        if (taken >= 0) return taken;
        if (limited && Clock::now() >= deadline) {
            // One last look: a set() that raced with the time-out still counts.
            int index = 0;
            for (Event* e : events) {
                std::lock_guard lock(e->mutex_);
                if (e->tryTake()) return index;
                ++index;
            }
            return -1;
        }
    }
}

} // namespace kav
