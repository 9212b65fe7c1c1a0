#include "ui/create/RecordAdvancedDialog.h"

#include "ui/toolkit/LDBEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kav {

RecordAdvancedDialog::RecordAdvancedDialog(QWidget* owner, RegistryBranch registry)
    : DialogBase(owner, tr("Advanced Settings")), registry_(std::move(registry)),
      autostart_(new QCheckBox(tr("Auto Start Recording"), this)),
      autotrim_(new QCheckBox(tr("AutoTrim Recording"), this)),
      vor_(new QCheckBox(tr("Voice Activated Recording"), this)),
      thresholdLabel_(new QLabel(tr("Threshold"), this)), threshold_(new LDBEdit(this)) {
    threshold_->setRange(-40, -6);
    threshold_->setMinimumWidth(240);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(autostart_);
    layout->addWidget(autotrim_);
    layout->addWidget(vor_);
    auto* row = new QGridLayout();
    row->setContentsMargins(20, 0, 0, 0);
    row->addWidget(thresholdLabel_, 0, 0);
    row->addWidget(threshold_, 0, 1);
    row->setColumnStretch(1, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addWidget(makeButtons(false));
    connect(vor_, &QCheckBox::toggled, this, [this] { refreshState(); });
}

void RecordAdvancedDialog::onInit() {
    settings_ = readRecorderSettings(registry_);
    autostart_->setChecked(settings_.autostart);
    autotrim_->setChecked(settings_.autotrim);
    vor_->setChecked(settings_.vor);
    threshold_->setValue(settings_.threshold);
}

void RecordAdvancedDialog::refreshState() {
    thresholdLabel_->setEnabled(vor_->isChecked());
    threshold_->setEnabled(vor_->isChecked());
}

bool RecordAdvancedDialog::onOk() {
    settings_.autostart = autostart_->isChecked();
    settings_.autotrim = autotrim_->isChecked();
    settings_.vor = vor_->isChecked();
    settings_.threshold = threshold_->value();
    writeRecorderOptions(registry_, settings_);
    return true;
}

} // namespace kav
