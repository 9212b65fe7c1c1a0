/*
 * Builds a grid with one row per hardware switch, an enable box beside a reversed box, and a text
 * field for the joystick device. onInit loads the settings file into the widgets, which then hold
 * the edits until onOk gathers them and hands them to saveHardwareSwitches with the controller
 * view. In between, refreshState greys the reversed box of a switch that is off.
 */
#include "ui/options/HardwareControlDialog.h"

#include "control/HardwareControlSettings.h"
#include "ui/options/OptionControls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kav {

HardwareControlDialog::HardwareControlDialog(QWidget* owner, std::string settingsFile,
                                             ControllerView& view)
    : DialogBase(owner, tr("Hardware Control")), settings_(std::move(settingsFile)), view_(view),
      device_(new QLineEdit(this)) {
    auto* group = new QGroupBox(tr("Switches on the game controller port"), this);
    auto* grid = new QGridLayout(group);
    // The index serves as grid row, as position in both widget arrays and as position in the
    // switch texts. The arrays have four places, so kHardwareSwitches must not exceed four.
    for (int i = 0; i < kHardwareSwitches; ++i) {
        enable_[size_t(i)] = new QCheckBox(qtext(kHardwareSwitchTexts[size_t(i)]), group);
        reverse_[size_t(i)] = new QCheckBox(tr("Reversed (Open) Switch"), group);
        grid->addWidget(enable_[size_t(i)], i, 0);
        grid->addWidget(reverse_[size_t(i)], i, 1);
        connect(enable_[size_t(i)], &QCheckBox::toggled, this, [this] { refreshState(); });
    }
    // The empty third column takes the spare width, which keeps the two boxes of a row together.
    grid->setColumnStretch(2, 1);
    grid->setHorizontalSpacing(24);

    device_->setMinimumWidth(220);
    auto* deviceLabel = new QLabel(tr("Joystick &device"), this);
    deviceLabel->setBuddy(device_);
    auto* deviceRow = new QHBoxLayout();
    deviceRow->addWidget(deviceLabel);
    deviceRow->addWidget(device_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(deviceRow);
    layout->addWidget(makeButtons(false));
}

void HardwareControlDialog::onInit() {
    const HardwareSwitches h = loadHardwareSwitches(settings_);
    for (int i = 0; i < kHardwareSwitches; ++i) {
        enable_[size_t(i)]->setChecked(h.enabled[size_t(i)]);
        reverse_[size_t(i)]->setChecked(h.reversed[size_t(i)]);
    }
    device_->setText(QString::fromStdString(h.device));
}

bool HardwareControlDialog::onOk() {
    HardwareSwitches h;
    for (int i = 0; i < kHardwareSwitches; ++i) {
        h.enabled[size_t(i)] = enable_[size_t(i)]->isChecked();
        // A greyed box is read too, so a switch that is turned off keeps its reversed mark.
        h.reversed[size_t(i)] = reverse_[size_t(i)]->isChecked();
    }
    h.device = device_->text().trimmed().toStdString();
    return saveHardwareSwitches(settings_, view_, h);
}

void HardwareControlDialog::refreshState() {
    for (int i = 0; i < kHardwareSwitches; ++i)
        reverse_[size_t(i)]->setEnabled(enable_[size_t(i)]->isChecked());
}

} // namespace kav
