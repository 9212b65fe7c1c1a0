/*
 * Edits a new password and a mask of guarded actions, one bit for each check box. onInit() spreads
 * the saved mask over the boxes, code() gathers it again, and onOk() passes both values to
 * savePasswordLock(), whose result decides whether the dialog closes.
 */
#include "ui/password/PasswordLockDialog.h"

#include "control/PasswordLock.h"
#include "control/PasswordLockSettings.h"
#include "core/SettingKeys.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kav {

PasswordLockDialog::PasswordLockDialog(QWidget* owner, std::string settingsFile,
                                       ControllerView& view)
    : DialogBase(owner, tr("Password Lock")), settings_(std::move(settingsFile)), view_(view),
      box_(new QLineEdit(this)) {
    box_->setEchoMode(QLineEdit::Password);
    box_->setMaxLength(259);
    box_->setMinimumWidth(240);
    auto* label = new QLabel(tr("&Password"), this);
    label->setBuddy(box_);
    auto* form = new QFormLayout();
    form->addRow(label, box_);

    auto* group = new QGroupBox(tr("Password &Required For"), this);
    auto* boxes = new QVBoxLayout(group);
    // Box i belongs to kPasswordLockBits[i] here, in onInit() and in code(), so the order of that
    // table is also the order on screen.
    for (size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] =
            new QCheckBox(QString::fromUtf8(passwordActionName(kPasswordLockBits[i]).data(),
                                            int(passwordActionName(kPasswordLockBits[i]).size())),
                          group);
        boxes->addWidget(checks_[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addWidget(makeButtons(true));
}

void PasswordLockDialog::onInit() {
    // The saved password is not shown; OK with the box untouched passes on an empty one.
    box_->clear();
    const uint32_t code = uint32_t(readKey(settings_, setting::securityCode));
    for (size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked((code & kPasswordLockBits[i]) != 0);
}

uint32_t PasswordLockDialog::code() const {
    // Built from zero, so the result holds no bits other than those in kPasswordLockBits.
    uint32_t code = 0;
    for (size_t i = 0; i < checks_.size(); ++i) {
        if (checks_[i]->isChecked()) code |= kPasswordLockBits[i];
    }
    return code;
}

bool PasswordLockDialog::onOk() {
    const QByteArray typed = box_->text().toLocal8Bit();
    return savePasswordLock(settings_, view_,
                            std::string_view(typed.constData(), size_t(typed.size())), code());
}

} // namespace kav
