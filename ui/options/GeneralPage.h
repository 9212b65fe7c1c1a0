#pragma once
// The General page of Options: start-up, hot keys, the daily and weekly restarts, tray
// notices, the automatic removal of library items, the player list and the Password Lock.
#include "control/GeneralOptions.h"
#include "ui/toolkit/PropertySheet.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kav {

class PlayerController;

class GeneralPage final : public PropertyPage {
    Q_OBJECT
public:
    // Without start entries the run mode is shown off and cannot be changed; without
    // `showPlayerList` the button is off.
    GeneralPage(PlayerController& player, StartEntries* startEntries,
                std::function<void()> showPlayerList);

    QCheckBox* runAtStartup() const { return runAtStartup_; }
    QComboBox* runMode() const { return runMode_; }
    QCheckBox* autostart() const { return autostart_; }
    QCheckBox* hotKeys() const { return hotKeys_; }
    QCheckBox* restartPlayer() const { return restartPlayer_; }
    QCheckBox* restartComputer() const { return restartComputer_; }
    QCheckBox* trayNotices() const { return trayNotices_; }
    QComboBox* expiredMode() const { return expiredMode_; }
    QLineEdit* expiredValue() const { return expiredValue_; }
    QComboBox* oldestMode() const { return oldestMode_; }
    QLineEdit* oldestValue() const { return oldestValue_; }
    QPushButton* playerList() const { return playerList_; }
    QPushButton* passwordLock() const { return passwordLock_; }

    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    void openPasswordLock();

    PlayerController& player_;
    StartEntries* startEntries_;
    std::function<void()> showPlayerList_;
    RunModeChoice shownRunMode_;
    QCheckBox* runAtStartup_;
    QComboBox* runMode_;
    QCheckBox* autostart_;
    QCheckBox* hotKeys_;
    QCheckBox* restartPlayer_;
    QCheckBox* restartComputer_;
    QCheckBox* trayNotices_;
    QComboBox* expiredMode_;
    QLineEdit* expiredValue_;
    QComboBox* oldestMode_;
    QLineEdit* oldestValue_;
    QPushButton* playerList_;
    QPushButton* passwordLock_;
};

} // namespace kav
