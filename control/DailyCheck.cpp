/*
 * Compares the time of day with that of the previous run and does the daily work in the run that
 * crosses kDailyCheckSeconds. lastSeconds_ carries the time from one run to the next, so run has
 * to be called repeatedly through the day. Refilling the list and auto-delete come before either
 * kind of restart.
 */
#include "control/DailyCheck.h"
#include "core/SettingKeys.h"

#include "control/PlayerController.h"
#include "core/Ini.h"
#include "core/ItemDate.h"
#include "platform/SystemRestart.h"
#include "playback/PlaylistViewAdapter.h"
#include "schedule/AutoDelete.h"

namespace kav {
namespace {} // namespace

DailyCheck::DailyCheck(const Clock& clock, platform::SystemRestart* restart)
    : clock_(clock), restart_(restart), lastSeconds_(localDayTime(clock.now()).secondsOfDay) {}

void DailyCheck::run(PlayerController& player) {
    const LocalDayTime local = localDayTime(clock_.now());
    // True on the crossing only: 14395 followed by 14405 passes, 14405 followed by 14410 does not.
    // A run after midnight stores a small value again, which arms the check for that day.
    if (local.secondsOfDay >= kDailyCheckSeconds && lastSeconds_ < kDailyCheckSeconds) {
        // Expired announcements leave the manual list when it is filled again.
        player.view().fillManualList();
        player.triggers().announceListChanged();
        const InstancePaths& paths = player.paths();
        PlaylistViewAdapter playlistView(player.playlist());
        const ScheduleContext ctx{paths.settingsFile, paths.announcementsFolder,
                                  paths.musicFolder,  clock_,
                                  playlistView,       nullptr};
        autoDelete(ctx, player.context().logs());
        const std::string& settings = paths.settingsFile;
        // On a Monday with restartComputer set the player branch is skipped, even when restart_ is
        // null.
        if (readKey(settings, setting::restartComputer) && local.weekday == 1) {
            player.systemLog("Initiate Weekly Computer Restart");
            if (restart_) restart_->restartComputer();
        } else if (readKey(settings, setting::restartPlayer) && !player.playerStopped()) {
            player.systemLog("Initiate Daily Player Restart");
            // The outputs' stop opens them again.
            player.restartOutputsDaily();
        }
    }
    lastSeconds_ = local.secondsOfDay;
}

} // namespace kav
