/*
 * Lets the user set up automatic announcements and music, external inputs and the mixer program.
 * onInit loads the stored options into the widgets, onQuery and onOk each collect them afresh
 * through options(), and refreshState greys the controls whose switch is off. The external music
 * level is the exception to this load-edit-save cycle, since moving it acts at once. The flag
 * loaded_ separates the filling of the page from the user's own changes, and the two input lists
 * are rebuilt on later showings because their card may have changed.
 */
#include "ui/options/MusicAnnouncementsPage.h"

#include "audio/output/MixerLines.h"
#include "control/MusicAnnouncementOptions.h"
#include "control/PlayerController.h"
#include "control/SoundControlPanel.h"
#include "ui/flash/FlashSettingsDialog.h"
#include "ui/options/HardwareControlDialog.h"
#include "ui/options/OptionControls.h"
#include "ui/toolkit/LDBEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

// The player is held by reference and must outlive the page. The callback lineDevice is only
// stored here and first called from fillLines, so its owner may still be under construction.
MusicAnnouncementsPage::MusicAnnouncementsPage(PlayerController& player,
                                               std::function<int()> lineDevice)
    : player_(player), lineDevice_(std::move(lineDevice)),
      sequence_(new QCheckBox(tr("Auto-Play Random Announcements"), this)),
      interval_(makeNumberEdit(this)), playStart_(new QComboBox(this)),
      flash_(new QCheckBox(tr("Display 'Flash Screen' as announcement plays"), this)),
      flashSettings_(new QPushButton(tr("Flash Screen Settings..."), this)),
      hardware_(new QCheckBox(tr("Control playback using Hardware Port Control"), this)),
      hardwareSettings_(new QPushButton(tr("Hardware Control Settings..."), this)),
      zazuzizur_(new QCheckBox(tr("Make LAN annoucements with ZAZuzizur"), this)),
      autoMusic_(new QCheckBox(tr("Auto-Play Random Music Tracks"), this)),
      extMusic_(new QCheckBox(tr("Set Volume of External Music Source (also fades the source "
                                 "when announcements play)"),
                              this)),
      extLine_(new QComboBox(this)), extLevel_(makeDbSlider(this, -36, 12)),
      micPage_(new QCheckBox(
          tr("Enable Microphone Paging (fades the music for the duration of the page)"), this)),
      micLine_(new QComboBox(this)), micLevel_(makeDbSlider(this, -36, 12)),
      mixer_(new QLineEdit(this)), openMixer_(new QPushButton(tr("Open &Mixer"), this)) {
    // The order of these two entries matters: the start entry must sit at kPlayStartFromStart and
    // the end entry at index 1, because onInit and options() work with those positions.
    playStart_->addItem(tr("from start"));
    playStart_->addItem(tr("from end"));
    for (QComboBox* c : {extLine_, micLine_}) c->setMinimumWidth(160);
    mixer_->setToolTip(tr("The program that sets the sound card's levels and inputs, for "
                          "example \"pavucontrol\" or \"x-terminal-emulator -e alsamixer\""));

    auto* ann = new QGroupBox(tr("Announcements"), this);
    auto* annGrid = new QGridLayout(ann);
    auto* intervalRow = new QHBoxLayout();
    auto* intervalLabel = new QLabel(tr("Interval (seconds)"), ann);
    intervalLabel->setBuddy(interval_);
    intervalRow->addSpacing(20);
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(interval_);
    intervalRow->addWidget(playStart_);
    intervalRow->addStretch(1);
    annGrid->addWidget(sequence_, 0, 0, 1, 2);
    annGrid->addLayout(intervalRow, 1, 0, 1, 2);
    annGrid->addWidget(flash_, 2, 0);
    annGrid->addWidget(flashSettings_, 2, 1);
    annGrid->addWidget(hardware_, 3, 0);
    annGrid->addWidget(hardwareSettings_, 3, 1);
    annGrid->addWidget(zazuzizur_, 4, 0, 1, 2);
    annGrid->setColumnStretch(0, 1);

    // Both inputs get the same indented row of line and level. The caller adds the returned layout
    // to the group, which is also the parent of the labels.
    auto lineRow = [this](QWidget* parent, QComboBox* line, LDBEdit* level) {
        auto* row = new QHBoxLayout();
        row->addSpacing(20);
        auto* lineLabel = new QLabel(tr("Input"), parent);
        lineLabel->setBuddy(line);
        row->addWidget(lineLabel);
        row->addWidget(line);
        auto* levelLabel = new QLabel(tr("Level"), parent);
        levelLabel->setBuddy(level);
        row->addWidget(levelLabel);
        row->addWidget(level, 1);
        return row;
    };
    auto* music = new QGroupBox(tr("Music and Inputs"), this);
    auto* musicRows = new QVBoxLayout(music);
    musicRows->addWidget(autoMusic_);
    musicRows->addWidget(extMusic_);
    musicRows->addLayout(lineRow(music, extLine_, extLevel_));
    musicRows->addWidget(micPage_);
    musicRows->addLayout(lineRow(music, micLine_, micLevel_));
    auto* mixerRow = new QHBoxLayout();
    auto* mixerLabel = new QLabel(tr("Sound mi&xer program"), music);
    mixerLabel->setBuddy(mixer_);
    mixerRow->addWidget(mixerLabel);
    mixerRow->addWidget(mixer_, 1);
    mixerRow->addWidget(openMixer_);
    musicRows->addLayout(mixerRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ann);
    layout->addWidget(music);
    layout->addStretch(1);

    // Only switches that refreshState looks at are connected. The boxes for random music and
    // ZAZuzizur govern no other control, so they are left out.
    for (QCheckBox* b : {sequence_, flash_, hardware_, micPage_, extMusic_})
        connect(b, &QCheckBox::toggled, this, [this] { refreshState(); });
    // Only the level is live; it takes the switch and the line along as they stand.
    connect(extLevel_, &LDBEdit::valueChanged, this, [this] { externalChanged(); });
    // The sub-dialogs work on the settings file directly and not on this page's fields.
    connect(flashSettings_, &QPushButton::clicked, this, [this] {
        FlashSettingsDialog dialog(window(), player_.settingsFile());
        dialog.runModal();
    });
    // The Hardware Control dialog saves on its own OK, so its changes remain even if the Options
    // sheet is cancelled afterwards.
    connect(hardwareSettings_, &QPushButton::clicked, this, [this] {
        HardwareControlDialog dialog(window(), player_.settingsFile(), player_.view());
        dialog.runModal();
    });
    // The program is started from the text as it stands in the field, so a new command can be
    // tried before it is saved.
    connect(openMixer_, &QPushButton::clicked, this,
            [this] { openSoundControlPanel(mixer_->text().toStdString(), player_.view()); });
}

void MusicAnnouncementsPage::fillLines() {
    // Without a callback the device is given as -1.
    const std::vector<std::string> lines =
        outputLineChoices(player_.backend(), lineDevice_ ? lineDevice_() : -1);
    for (QComboBox* c : {extLine_, micLine_}) {
        // Refilling clears the selection, so the position is remembered and set again. It is kept
        // by number and not by name: with index 2 chosen, the third line of the new card is
        // selected. If the new card has only two lines, nothing is selected.
        const int kept = c->currentIndex();
        fillCombo(c, lines);
        selectComboIndex(c, kept);
    }
}

void MusicAnnouncementsPage::onInit() {
    const MusicAnnouncementOptions o = loadMusicAnnouncementOptions(player_.settingsFile());
    sequence_->setChecked(o.sequence);
    setNumber(interval_, o.intervalSecs);
    // Any stored value other than "from start" selects the second entry.
    playStart_->setCurrentIndex(o.fromStart ? kPlayStartFromStart : 1);
    flash_->setChecked(o.screenFlash);
    hardware_->setChecked(o.hardware);
    zazuzizur_->setChecked(o.zazuzizur);
    autoMusic_->setChecked(o.autoSelectMusic);
    extMusic_->setChecked(o.extMusic);
    // This fires valueChanged, but externalChanged ignores it while loaded_ is still false, so the
    // first loading of the page does not touch the running external music.
    extLevel_->setValue(o.extMusicLevel);
    micPage_->setChecked(o.micPage);
    micLevel_->setValue(o.micPageLevel);
    // The lists must be filled before the stored channels are selected, because an index into an
    // empty list would end as no selection.
    fillLines();
    selectComboIndex(extLine_, o.extMusicChannel);
    selectComboIndex(micLine_, o.micPageChannel);
    mixer_->setText(QString::fromStdString(o.mixerProgram));
    // Set last, so that the level changes made above are not taken for the user's.
    loaded_ = true;
}

void MusicAnnouncementsPage::showEvent(QShowEvent* event) {
    PropertyPage::showEvent(event);
    // The Zones page may have changed the first pair's card.
    if (loaded_) fillLines();
}

void MusicAnnouncementsPage::externalChanged() {
    if (!loaded_) return;
    // With no line selected the index is -1, which is raised to 0, so the first line is used.
    // options() applies the same rule when saving, which keeps the live and the stored channel
    // alike.
    setExternalMusicNow(player_, extMusic_->isChecked(), std::max(extLine_->currentIndex(), 0),
                        extLevel_->value());
}

// Gets the values as shown on the page, before onOk writes them, and passes the answer on. onOk
// reads the widgets again, so later edits are included.
bool MusicAnnouncementsPage::onQuery() {
    return resolveLoopConflict(player_, options());
}

bool MusicAnnouncementsPage::onOk() {
    return applyMusicAnnouncementOptions(player_, options());
}

// Reads greyed controls as well, so the interval or level of a feature that is switched off is
// kept for when it is turned on again.
MusicAnnouncementOptions MusicAnnouncementsPage::options() const {
    MusicAnnouncementOptions o;
    o.sequence = sequence_->isChecked();
    o.intervalSecs = numberOf(interval_);
    o.fromStart = playStart_->currentIndex() == kPlayStartFromStart;
    o.screenFlash = flash_->isChecked();
    o.hardware = hardware_->isChecked();
    o.zazuzizur = zazuzizur_->isChecked();
    o.autoSelectMusic = autoMusic_->isChecked();
    o.extMusic = extMusic_->isChecked();
    o.extMusicChannel = std::max(extLine_->currentIndex(), 0);
    o.extMusicLevel = extLevel_->value();
    o.micPage = micPage_->isChecked();
    o.micPageChannel = std::max(micLine_->currentIndex(), 0);
    o.micPageLevel = micLevel_->value();
    o.mixerProgram = mixer_->text().trimmed().toStdString();
    return o;
}

// Changes only what can be operated, never a value. It reads nothing but the switches and can
// therefore be called at any time after construction.
void MusicAnnouncementsPage::refreshState() {
    interval_->setEnabled(sequence_->isChecked());
    playStart_->setEnabled(sequence_->isChecked());
    flashSettings_->setEnabled(flash_->isChecked());
    hardwareSettings_->setEnabled(hardware_->isChecked());
    extLine_->setEnabled(extMusic_->isChecked());
    extLevel_->setEnabled(extMusic_->isChecked());
    micLine_->setEnabled(micPage_->isChecked());
    micLevel_->setEnabled(micPage_->isChecked());
}

} // namespace kav
