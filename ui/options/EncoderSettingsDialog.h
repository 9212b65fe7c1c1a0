#pragma once
// "MP3 Encoder Settings": constant or variable bitrate with their lists, high quality,
// the channel mode and CRC. OK saves all eight values; Cancel discards; "Restore Defaults"
// puts the defaults into the controls.
#include "audio/ingest/EncoderCommand.h"
#include "ui/toolkit/DialogBase.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace kav {

class EncoderSettingsDialog final : public DialogBase {
    Q_OBJECT
public:
    EncoderSettingsDialog(QWidget* owner, RegistryBranch branch);

    QRadioButton* cbr() const { return cbr_; }
    QRadioButton* vbr() const { return vbr_; }
    QComboBox* cbrBitRate() const { return cbrRate_; }
    QComboBox* vbrMinimum() const { return vbrMin_; }
    QComboBox* vbrMaximum() const { return vbrMax_; }
    QComboBox* quality() const { return quality_; }
    QCheckBox* highQuality() const { return highQuality_; }
    QComboBox* channels() const { return channels_; }
    QCheckBox* crc() const { return crc_; }
    QPushButton* restoreDefaults() const { return defaults_; }

protected:
    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    void show(const EncoderSettings& s);

    RegistryBranch branch_;
    QRadioButton* cbr_;
    QRadioButton* vbr_;
    QComboBox* cbrRate_;
    QComboBox* vbrMin_;
    QComboBox* vbrMax_;
    QComboBox* quality_;
    QCheckBox* highQuality_;
    QComboBox* channels_;
    QCheckBox* crc_;
    QPushButton* defaults_;
};

} // namespace kav
