#pragma once
// "Advanced Settings" of recording (LRecordDlgAdvanced): auto start, auto trim, voice
// activation and its threshold; OK writes all four.
#include "create/CreateSettings.h"
#include "ui/toolkit/DialogBase.h"

class QCheckBox;
class QLabel;

namespace kav {

class LDBEdit;

class RecordAdvancedDialog : public DialogBase {
    Q_OBJECT
public:
    RecordAdvancedDialog(QWidget* owner, RegistryBranch registry);

    const RecorderSettings& settings() const { return settings_; }
    QCheckBox* autoStartBox() const { return autostart_; }
    QCheckBox* voiceBox() const { return vor_; }
    LDBEdit* thresholdBox() const { return threshold_; }

protected:
    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    RegistryBranch registry_;
    RecorderSettings settings_;
    QCheckBox* autostart_;
    QCheckBox* autotrim_;
    QCheckBox* vor_;
    QLabel* thresholdLabel_;
    LDBEdit* threshold_;
};

} // namespace kav
