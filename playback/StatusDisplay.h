#pragma once
// What plays now, as the status display shows it: state icon, title, length and the times
// derived from the playing position. The audio thread writes it, the window thread paints
// it and the scheduler reads the remaining time; it has a lock of its own, taken last in
// every lock order (it never calls out while holding it).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kav {

class StatusDisplay {
public:
    // States 0 and 1 select the announcement and music icons; others show none.
    static constexpr int kAnnouncement = 0;
    static constexpr int kMusic = 1;
    static constexpr int kNoIcon = 15;
    static constexpr size_t kMaxTitle = 259;

    struct Snapshot {
        int state = kNoIcon;
        std::string title;
        int32_t lengthMs = 0;
        int32_t remainingMs = 0;
        int32_t elapsedSeconds = 0;
        // Negative when the remaining time is unknown.
        int32_t remainingSeconds = 0;
    };

    // Sets state, title (cut at 259 characters) and length; remaining = length.
    void setStatus(int state, std::string_view title, int32_t lengthMs);
    // The position of the playing item (negative during the count-in).
    void setPosition(int32_t positionMs);
    // State 15, empty title, length 0: nothing plays.
    void reset() { setStatus(kNoIcon, {}, 0); }

    // The playing item's remaining milliseconds.
    int32_t remainingMs() const;
    Snapshot snapshot() const;
    // Grows by one with every change, so a painter can tell whether to redraw.
    uint32_t revision() const { return revision_.load(std::memory_order_acquire); }

private:
    void updateTimes(int32_t positionMs);

    mutable std::mutex lock_;
    Snapshot shown_;
    std::atomic<uint32_t> revision_{0};
};

} // namespace kav
