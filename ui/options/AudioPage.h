#pragma once
// The Audio page of Options: the master volume (heard at once while it moves), the daypart
// plan, the conversion of new files to MP3 with its encoder settings, auto level, and the
// compressor and equaliser.
#include "core/Registry.h"
#include "ui/toolkit/PropertySheet.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kav {

class LDBEdit;
class PlayerController;

class AudioPage final : public PropertyPage {
    Q_OBJECT
public:
    AudioPage(PlayerController& player, RegistryBranch encoderSettings);

    LDBEdit* master() const { return master_; }
    QPushButton* dayparts() const { return dayparts_; }
    QCheckBox* convertMp3() const { return convertMp3_; }
    QPushButton* encoderSettings() const { return encoder_; }
    QCheckBox* autoLevel() const { return autoLevel_; }
    QCheckBox* compressor() const { return compressor_; }
    LDBEdit* threshold() const { return threshold_; }
    QComboBox* ratio() const { return ratio_; }
    QCheckBox* multiband() const { return multiband_; }
    LDBEdit* bass() const { return bass_; }
    LDBEdit* treble() const { return treble_; }

    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    PlayerController& player_;
    RegistryBranch encoderBranch_;
    LDBEdit* master_;
    QPushButton* dayparts_;
    QCheckBox* convertMp3_;
    QPushButton* encoder_;
    QCheckBox* autoLevel_;
    QCheckBox* compressor_;
    LDBEdit* threshold_;
    QComboBox* ratio_;
    QCheckBox* multiband_;
    LDBEdit* bass_;
    LDBEdit* treble_;
};

} // namespace kav
