#include "ui/options/GeneralPage.h"

#include "control/PasswordLockSettings.h"
#include "core/SettingKeys.h"
#include "ui/password/PasswordLockDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

GeneralPage::GeneralPage(std::string settingsFile, ControllerView& view)
    : settings_(std::move(settingsFile)), view_(view),
      hotKeys_(new QCheckBox(tr("Use system-wide 'hot' numeric keypad keys"), this)),
      trayNotices_(new QCheckBox(tr("Disable Tray Icon Notifications"), this)),
      passwordLock_(new QPushButton(tr("Password Lockout Settings..."), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hotKeys_);
    layout->addWidget(trayNotices_);
    layout->addSpacing(8);
    layout->addWidget(passwordLock_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(passwordLock_, &QPushButton::clicked, this, &GeneralPage::openPasswordLock);
}

void GeneralPage::onInit() {
    hotKeys_->setChecked(readKey(settings_, setting::hotkeys));
    trayNotices_->setChecked(readKey(settings_, setting::disableTrayNotify));
}

bool GeneralPage::onOk() {
    writeKey(settings_, setting::hotkeys, hotKeys_->isChecked());
    writeKey(settings_, setting::disableTrayNotify, trayNotices_->isChecked());
    return true;
}

void GeneralPage::openPasswordLock() {
    if (!mayOpenPasswordLock(settings_, view_)) return;
    PasswordLockDialog dialog(window(), settings_, view_);
    dialog.runModal();
}

} // namespace kav
