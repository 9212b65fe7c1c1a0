#pragma once
// The Music & Announcements page of Options: random auto-play of announcements and music,
// the flash screen, the hardware controls, the remote folder, the external music source
// (its level heard at once while it moves) and microphone paging, with the mixer lines of
// the first zone pair's card and the sound mixer program.
#include "control/MusicAnnouncementOptions.h"
#include "ui/toolkit/PropertySheet.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kav {

class LDBEdit;
class PlayerController;

class MusicAnnouncementsPage final : public PropertyPage {
    Q_OBJECT
public:
    // `lineDevice` names the card whose mixer lines are listed (the Zones page may be
    // changing it), asked each time the page is shown.
    MusicAnnouncementsPage(PlayerController& player, std::function<int()> lineDevice);

    QCheckBox* sequence() const { return sequence_; }
    QLineEdit* interval() const { return interval_; }
    QComboBox* playStart() const { return playStart_; }
    QCheckBox* flash() const { return flash_; }
    QPushButton* flashSettings() const { return flashSettings_; }
    QCheckBox* hardware() const { return hardware_; }
    QPushButton* hardwareSettings() const { return hardwareSettings_; }
    QCheckBox* zazuzizur() const { return zazuzizur_; }
    QCheckBox* autoSelectMusic() const { return autoMusic_; }
    QCheckBox* extMusic() const { return extMusic_; }
    QComboBox* extMusicLine() const { return extLine_; }
    LDBEdit* extMusicLevel() const { return extLevel_; }
    QCheckBox* micPage() const { return micPage_; }
    QComboBox* micPageLine() const { return micLine_; }
    LDBEdit* micPageLevel() const { return micLevel_; }
    QLineEdit* mixerProgram() const { return mixer_; }
    QPushButton* openMixer() const { return openMixer_; }

    void onInit() override;
    bool onQuery() override;
    bool onOk() override;
    void refreshState() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillLines();
    MusicAnnouncementOptions options() const;
    void externalChanged();

    PlayerController& player_;
    std::function<int()> lineDevice_;
    QCheckBox* sequence_;
    QLineEdit* interval_;
    QComboBox* playStart_;
    QCheckBox* flash_;
    QPushButton* flashSettings_;
    QCheckBox* hardware_;
    QPushButton* hardwareSettings_;
    QCheckBox* zazuzizur_;
    QCheckBox* autoMusic_;
    QCheckBox* extMusic_;
    QComboBox* extLine_;
    LDBEdit* extLevel_;
    QCheckBox* micPage_;
    QComboBox* micLine_;
    LDBEdit* micLevel_;
    QLineEdit* mixer_;
    QPushButton* openMixer_;
    bool loaded_ = false;
};

} // namespace kav
