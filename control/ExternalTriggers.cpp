/*
 * Ties the hardware switches, the remote folder watcher and the script plug-in runner to one
 * player. attach() first detaches, then installs the runner and lets restart() start the other two
 * from the settings. Switch actions come back through the private HardwareActions overrides and go
 * on to the player.
 */
#include "control/ExternalTriggers.h"

#include "control/ManualPlayList.h"
#include "control/PlayerController.h"
#include "core/SettingKeys.h"

namespace kav {

ExternalTriggers::ExternalTriggers(PlayerController& player)
    : player_(player), hardware_(player.dispatcher(), *this) {}

ExternalTriggers::~ExternalTriggers() {
    detach();
}

void ExternalTriggers::attach(bool plugins) {
    detach();
    PlayerContext& context = player_.context();
    if (plugins) {
        plugins_ = std::make_unique<PluginRunner>(context.engine().flags(), context.logs(),
                                                  player_.settingsFile());
        // The engine gets a plain pointer while this object keeps ownership, so detach() must
        // clear it before the runner is destroyed.
        context.engine().setScriptPluginRunner(plugins_.get());
    }
    restart();
}

void ExternalTriggers::detach() {
    hardware_.stopHardwarePolling();
    watcher_.reset();
    if (plugins_) {
        player_.context().engine().setScriptPluginRunner(nullptr);
        plugins_.reset();
    }
}

void ExternalTriggers::restart() {
    // Outside a running player nothing is started, though attach() has already installed its
    // runner by then.
    if (!player_.started() || player_.ended()) return;
    PlayerContext& context = player_.context();
    hardware_.startHardwarePolling(player_.settingsFile(), context.logs());
    const bool wanted = readKey(player_.settingsFile(), setting::zazuzizur);
    // A watcher that is still watching is kept across an options change; one that has stopped is
    // dropped here so that the next step builds a new one.
    if (!wanted || (watcher_ && !watcher_->watching())) watcher_.reset();
    if (wanted && !watcher_) {
        const InstancePaths& paths = player_.paths();
        watcher_ = std::make_unique<RemoteFolderWatcher>(
            paths.remoteFolder, paths.announcementsFolder, context.playlist(),
            context.engine().flags(), context.logs(), player_.clock());
    }
}

void ExternalTriggers::announceListChanged() {
    // Without a watcher there is nobody to tell, so the call does nothing.
    if (watcher_) watcher_->announceListChanged();
}

void ExternalTriggers::playHotAnnouncement(char c) {
    kav::playHotAnnouncement(player_, c);
}

void ExternalTriggers::pageOn() {
    player_.micPageOn();
}

void ExternalTriggers::pageOff() {
    player_.micPageOff();
}

} // namespace kav
