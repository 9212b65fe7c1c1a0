#pragma once
// What reaches a player from outside its window, with or without one: the remote
// announcement folder, the hardware controls, and the programs its announcements' scripts
// start. They follow the instance the controller runs: attached once it is open and its
// player state is set, detached before it closes, and started again (by the settings)
// after the options change.
#include "control/HardwareTrigger.h"
#include "playback/PluginRunner.h"
#include "playback/RemoteFolderWatcher.h"

#include <memory>

namespace kav {

class PlayerController;

class ExternalTriggers final : private HardwareActions {
public:
    explicit ExternalTriggers(PlayerController& player);
    ~ExternalTriggers() override;
    ExternalTriggers(const ExternalTriggers&) = delete;
    ExternalTriggers& operator=(const ExternalTriggers&) = delete;

    // The instance is open: with `plugins`, a plug-in runner on its engine; the watcher and
    // the hardware poll as the settings say. Attaching again starts afresh.
    void attach(bool plugins);
    // Once the outputs have stopped: the watcher and the poll stop and every program a
    // script started is killed.
    void detach();
    // After an OK of the options: the hardware poll starts again and the watcher follows
    // `zazuzizur` (a watcher whose folder had gone is made again).
    void restart();
    // The manual-play list was refreshed (pack loads, the daily check): annlist.dat again.
    void announceListChanged();

    const RemoteFolderWatcher* watcher() const { return watcher_.get(); }
    const HardwareTrigger& hardware() const { return hardware_; }

private:
    void playHotAnnouncement(char c) override;
    void pageOn() override;
    void pageOff() override;

    PlayerController& player_;
    HardwareTrigger hardware_;
    std::unique_ptr<PluginRunner> plugins_;
    std::unique_ptr<RemoteFolderWatcher> watcher_;
};

} // namespace kav
