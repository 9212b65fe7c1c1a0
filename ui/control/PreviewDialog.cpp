/*
 * Plays one library item on a chosen sound device, starting as soon as the dialog is initialized.
 * The player reports back through onPosition() and onStop(), which keep the position text and the
 * Stop button up to date. Previous and Next load nothing here: they store the direction in step_
 * and end the dialog, so that its owner can read step() and go on to another item. The chosen
 * device is written straight into the caller's variable and so outlasts the dialog.
 */
#include "ui/control/PreviewDialog.h"

#include "ui/control/LibraryHelp.h"

#include "audio/OpenAudio.h"
#include "control/PlaylistRows.h"
#include "core/ItemRecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

// device is held by reference and written on each choice, so the caller's variable must outlive
// the dialog. record is moved from, so the body reads record_ instead.
PreviewDialog::PreviewDialog(QWidget* owner, platform::PcmDeviceBackend& backend,
                             Dispatcher& dispatcher, std::string record, int& device)
    : DialogBase(owner, tr("Play Control")), record_(std::move(record)), device_(device),
      player_(std::make_unique<WaveOutPlayer>(backend, dispatcher)), devices_(new QComboBox(this)),
      position_(new QLabel(this)), play_(new QPushButton(tr("&Play"), this)),
      stop_(new QPushButton(tr("&Stop"), this)) {
    player_->setEvents(this, 0);
    // The default device takes entry 0, which puts output device i at entry i + 1. The combo box
    // index can therefore be stored in device_ as it is.
    devices_->addItem(tr("Default device"));
    for (int i = 0; i < backend.outputDeviceCount(); ++i)
        devices_->addItem(QString::fromStdString(backend.outputDeviceName(i)));
    devices_->setCurrentIndex(device_ >= 0 && device_ < devices_->count() ? device_ : 0);
    // activated comes only from a choice by the user, not from setCurrentIndex(). During playback
    // the item is started again on the new device; otherwise the choice is just kept for the next
    // Play.
    connect(devices_, &QComboBox::activated, this, [this](int index) {
        device_ = index;
        if (playing()) play();
    });

    auto* name = new QLabel(QString::fromStdString(itemDisplayName(record_)), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    auto* form = new QFormLayout();
    form->addRow(tr("&Device:"), devices_);
    form->addRow(tr("Position:"), position_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout();
    auto* previous = new QPushButton(tr("P&revious"), this);
    auto* next = new QPushButton(tr("&Next"), this);
    auto* close = new QPushButton(tr("&Close"), this);
    for (QPushButton* b : {play_, stop_, previous, next, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    bindCommand(play_, kPlay);
    bindCommand(stop_, kStop);
    bindCommand(previous, kPrevious);
    bindCommand(next, kNext);
    connect(close, &QPushButton::clicked, this, &DialogBase::reject);
    layout->addLayout(buttons);
    setMinimumWidth(440);
}

PreviewDialog::~PreviewDialog() = default;

bool PreviewDialog::playing() const {
    return player_ && player_->isOpen();
}

void PreviewDialog::onInit() {
    // The length is worked out once, before playback starts, because each position report shows it
    // after the slash.
    lengthMs_ = itemLengthMs(record_);
    position_->setText(
        QString::fromStdString(playLengthText(0) + " / " + playLengthText(int32_t(lengthMs_))));
    play();
}

// Stops what is running before the device is set, so Play during playback opens the item's audio
// anew. On failure the message takes the place of the position and the dialog stays open.
void PreviewDialog::play() {
    player_->stop();
    player_->setDevice(device_);
    if (!player_->play(openItemAudio(record_)))
        position_->setText(tr("The item could not be played on this device."));
}

void PreviewDialog::onDestroy() {
    player_->stop();
}

void PreviewDialog::onCommand(int id) {
    switch (id) {
    case kPlay:
        play();
        break;
    case kStop:
        player_->stop();
        break;
    case kPrevious:
    case kNext:
        // step_ is set before the dialog ends, since it is what the owner reads afterwards.
        // Closing in another way leaves it at PreviewStep::close.
        step_ = id == kNext ? LibraryWindowHooks::PreviewStep::next
                            : LibraryWindowHooks::PreviewStep::previous;
        end(QDialog::Accepted);
        break;
    default:
        break;
    }
}

void PreviewDialog::refreshState() {
    stop_->setEnabled(playing());
}

// The casts to 32 bits hold positions and lengths up to 2,147,483,647 ms, a little under 25 days.
void PreviewDialog::onPosition(intptr_t, int64_t ms) {
    position_->setText(QString::fromStdString(playLengthText(int32_t(ms)) + " / " +
                                              playLengthText(int32_t(lengthMs_))));
}

// Playback can end without a command from the user, so the Stop button is brought up to date from
// here.
void PreviewDialog::onStop(intptr_t) {
    refreshState();
}

void PreviewDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
