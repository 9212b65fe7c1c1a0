#pragma once
// The daily check of the volume timer: when the time of day first reaches 04:00 since the
// last check, the manual list loses its expired announcements and auto-delete runs; then on
// a Monday with `restartcomputer` the computer restarts, or else with `restartplayer` a
// player that is not stopped restarts its outputs. A start after 04:00 waits for the next
// day.
#include "core/Clock.h"

#include <cstdint>

namespace kav {

class PlayerController;
namespace platform {
class SystemRestart;
}

// The daily check runs when the time of day first reaches 04:00.
inline constexpr int32_t kDailyCheckSeconds = 4 * 3600;

class DailyCheck {
public:
    // The time of day now counts as the previous check's. Without `restart` the weekly
    // computer restart is only logged.
    DailyCheck(const Clock& clock, platform::SystemRestart* restart);

    // One check (timer 6).
    void run(PlayerController& player);

private:
    const Clock& clock_;
    platform::SystemRestart* restart_;
    int32_t lastSeconds_;
};

} // namespace kav
