/*
 * Runs scheduler iterations on the caller's thread whenever a wake or the end of a wait makes one
 * due. Each iteration returns the wait until the next, kept as a tick count that the caller may
 * use to choose its next step.
 */
#include "control/SteppedScheduler.h"

#include <limits>

namespace kav {

SteppedScheduler::SteppedScheduler(PlayerContext& player)
    : clock_(player.clock()), playlist_(player.playlist()),
      engine_(player.engine()), context_{player.paths().settingsFile,
                                         player.paths().announcementsFolder,
                                         player.paths().musicFolder,
                                         player.clock(),
                                         playlist_,
                                         nullptr,
                                         &player.logs(),
                                         &player.failedItems(),
                                         nullptr,
                                         nullptr,
                                         [&player](std::string_view record, Moment due,
                                                   std::string_view reason) {
                                             player.dueNotPlayed(record, due, reason);
                                         }},
      loop_(context_, engine_) {}

void SteppedScheduler::startScheduler() {
    // A second start must not push back a wait already counting.
    if (running_) return;
    running_ = true;
    deadlineMs_ = clock_.tickMs() + loop_.waitMs();
}

void SteppedScheduler::stopScheduler(int64_t) {
    running_ = false;
}

int64_t SteppedScheduler::deadlineMs() const {
    // The largest value lets a caller take the minimum of several deadlines without asking whether
    // this one is running.
    if (!running_) return std::numeric_limits<int64_t>::max();
    return woken_ ? clock_.tickMs() : deadlineMs_;
}

bool SteppedScheduler::runIfDue() {
    if (!due()) return false;
    // Cleared before the iteration, so that a wake raised during it stays set and makes another
    // one due.
    woken_ = false;
    deadlineMs_ = clock_.tickMs() + loop_.iterate();
    return true;
}

void SteppedScheduler::awaitSupply(int64_t) {
    // The wake makes the pass due whatever wait is left; while stopped, still nothing runs.
    wakeScheduler();
    runIfDue();
}

} // namespace kav
