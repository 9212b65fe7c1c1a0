#include "ui/options/MusicAnnouncementsPage.h"

#include "core/SettingKeys.h"
#include "ui/flash/FlashSettingsDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

MusicAnnouncementsPage::MusicAnnouncementsPage(std::string settingsFile)
    : settings_(std::move(settingsFile)),
      micPage_(new QCheckBox(
          tr("Enable Microphone Paging (fades the music for the duration of the page)"), this)),
      flash_(new QCheckBox(tr("Display 'Flash Screen' as announcement plays"), this)),
      flashSettings_(new QPushButton(tr("Flash Screen Settings..."), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(micPage_);
    layout->addSpacing(8);
    auto* flashRow = new QHBoxLayout();
    flashRow->addWidget(flash_);
    flashRow->addWidget(flashSettings_);
    flashRow->addStretch(1);
    layout->addLayout(flashRow);
    layout->addStretch(1);
    connect(flash_, &QCheckBox::toggled, this, [this] { refreshState(); });
    connect(flashSettings_, &QPushButton::clicked, this, [this] {
        FlashSettingsDialog dialog(window(), settings_);
        dialog.runModal();
    });
}

void MusicAnnouncementsPage::onInit() {
    micPage_->setChecked(readKey(settings_, setting::micPage));
    flash_->setChecked(readKey(settings_, setting::screenFlash));
}

bool MusicAnnouncementsPage::onOk() {
    writeKey(settings_, setting::micPage, micPage_->isChecked());
    writeKey(settings_, setting::screenFlash, flash_->isChecked());
    return true;
}

void MusicAnnouncementsPage::refreshState() {
    flashSettings_->setEnabled(flash_->isChecked());
}

} // namespace kav
