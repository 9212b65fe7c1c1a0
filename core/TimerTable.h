#pragma once
// Numbered one-shot timers of a dispatcher: re-arming an id replaces it, the earliest
// deadline fires first and equal deadlines fire in arming order. Not locked: the
// dispatcher holds its own lock around every call.
#include "core/Dispatcher.h"

#include <cstdint>
#include <map>
#include <optional>

namespace kav {

template <typename Deadline>
class TimerTable {
public:
    void arm(int id, Deadline deadline, Dispatcher::Task onFire) {
        timers_[id] = Timer{deadline, nextOrder_++, std::move(onFire)};
    }
    void kill(int id) { timers_.erase(id); }
    bool armed(int id) const { return timers_.count(id) != 0; }

    std::optional<Deadline> earliest() const {
        auto it = first();
        if (it == timers_.end()) return std::nullopt;
        return it->second.deadline;
    }

    // Removes the earliest timer when it is due at `now` and hands out its task.
    std::optional<Dispatcher::Task> takeDue(Deadline now) {
        auto it = first();
        if (it == timers_.end() || now < it->second.deadline) return std::nullopt;
        Dispatcher::Task task = std::move(it->second.onFire);
        timers_.erase(it);
        return task;
    }

private:
    struct Timer {
        Deadline deadline;
        uint64_t order;
        Dispatcher::Task onFire;
    };
    typename std::map<int, Timer>::const_iterator first() const {
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (best == timers_.end() || it->second.deadline < best->second.deadline ||
                (it->second.deadline == best->second.deadline &&
                 it->second.order < best->second.order))
                best = it;
        }
        return best;
    }
    typename std::map<int, Timer>::iterator first() {
        auto c = static_cast<const TimerTable*>(this)->first();
        return timers_.erase(c, c); // the same position as a mutable iterator
    }

    std::map<int, Timer> timers_;
    uint64_t nextOrder_ = 0;
};

} // namespace kav
