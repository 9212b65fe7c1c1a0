#include "control/SteppedScheduler.h"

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
                                         &player.failedItems()},
      loop_(context_, engine_), deadlineMs_(clock_.tickMs() + loop_.waitMs()) {}

bool SteppedScheduler::runIfDue() {
    if (!due()) return false;
    woken_ = false;
    deadlineMs_ = clock_.tickMs() + loop_.iterate();
    return true;
}

void SteppedScheduler::awaitSupply(int64_t) {
    wake();
    runIfDue();
}

} // namespace kav
