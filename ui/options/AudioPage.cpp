/*
 * Moves the audio options between the settings file and the controls of one page. onInit loads
 * them into the controls and onOk collects them into a fresh AudioOptions and applies it, so a new
 * option has to be added in both. The master volume also takes a direct path to the player on each
 * change of its slider, before OK. The daypart plan and the encoder settings are not part of
 * AudioOptions: their buttons open dialogs that do their own loading and saving.
 */
#include "ui/options/AudioPage.h"

#include "control/AudioOptions.h"
#include "control/PlayerController.h"
#include "ui/options/DaypartDialog.h"
#include "ui/options/EncoderSettingsDialog.h"
#include "ui/options/OptionControls.h"
#include "ui/toolkit/LDBEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

AudioPage::AudioPage(PlayerController& player, RegistryBranch encoderSettings)
    : player_(player), encoderBranch_(std::move(encoderSettings)),
      master_(makeDbSlider(this, -36, 12)),
      dayparts_(new QPushButton(tr("Daypart Volume..."), this)),
      convertMp3_(new QCheckBox(tr("Convert Audio Files to MP3 format"), this)),
      encoder_(new QPushButton(tr("Settings..."), this)),
      autoLevel_(new QCheckBox(tr("Auto Level the Volume of Audio Files"), this)),
      compressor_(new QCheckBox(tr("Dynamic Range Compressor"), this)),
      threshold_(makeDbSlider(this, kThresholdMin, kThresholdMax)), ratio_(new QComboBox(this)),
      multiband_(new QCheckBox(tr("Multiband Active EQ"), this)),
      bass_(makeDbSlider(this, kEqMin, kEqMax)), treble_(makeDbSlider(this, kEqMin, kEqMax)) {
    // The list must be filled before onInit can select a stored ratio by its index.
    fillCombo(ratio_, kCompressorRatioTexts);

    auto* volume = new QGroupBox(tr("Master &Volume Control"), this);
    auto* volumeRow = new QHBoxLayout(volume);
    volumeRow->addWidget(master_, 1);
    volumeRow->addWidget(dayparts_);

    auto* files = new QGroupBox(tr("New Audio Files"), this);
    auto* fileRows = new QGridLayout(files);
    fileRows->addWidget(convertMp3_, 0, 0);
    fileRows->addWidget(encoder_, 0, 1);
    fileRows->addWidget(autoLevel_, 1, 0, 1, 2);
    fileRows->setColumnStretch(2, 1);

    auto* dsp = new QGroupBox(tr("Signal Processing"), this);
    auto* grid = new QGridLayout(dsp);
    auto label = [dsp](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, dsp);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(compressor_, 0, 0, 1, 3);
    grid->addWidget(label(tr("Threshold"), threshold_), 1, 1);
    grid->addWidget(threshold_, 1, 2);
    grid->addWidget(label(tr("Ratio"), ratio_), 2, 1);
    grid->addWidget(ratio_, 2, 2, Qt::AlignLeft);
    grid->addWidget(multiband_, 3, 0, 1, 3);
    grid->addWidget(label(tr("Bass"), bass_), 4, 1);
    grid->addWidget(bass_, 4, 2);
    grid->addWidget(label(tr("Treble"), treble_), 5, 1);
    grid->addWidget(treble_, 5, 2);
    // The empty first column indents the controls that belong to the check box above them.
    grid->setColumnMinimumWidth(0, 12);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(volume);
    layout->addWidget(files);
    layout->addWidget(dsp);
    layout->addStretch(1);

    connect(master_, &LDBEdit::valueChanged, this,
            [this](int db) { setMasterVolumeNow(player_, db); });
    // The dialog is built anew for each click and gets the same settings file as this page, with
    // the top-level window as its owner.
    connect(dayparts_, &QPushButton::clicked, this, [this] {
        DaypartDialog dialog(window(), player_.settingsFile());
        dialog.runModal();
    });
    connect(encoder_, &QPushButton::clicked, this, [this] {
        EncoderSettingsDialog dialog(window(), encoderBranch_);
        dialog.runModal();
    });
    // These three boxes switch other controls on and off. Auto level governs none, so it is not
    // connected.
    for (QCheckBox* b : {convertMp3_, compressor_, multiband_})
        connect(b, &QCheckBox::toggled, this, [this] { refreshState(); });
}

void AudioPage::onInit() {
    const AudioOptions o = loadAudioOptions(player_.settingsFile());
    master_->setValue(o.masterVolume);
    convertMp3_->setChecked(o.convertMp3);
    autoLevel_->setChecked(o.autoLevel);
    compressor_->setChecked(o.compressor);
    threshold_->setValue(o.compressorThreshold);
    selectComboIndex(ratio_, o.compressorRatio);
    multiband_->setChecked(o.multiband);
    bass_->setValue(o.bass);
    treble_->setValue(o.treble);
}

// Values of disabled controls are collected too, so the threshold and ratio are passed on even
// while the compressor is off.
bool AudioPage::onOk() {
    AudioOptions o;
    o.masterVolume = master_->value();
    o.convertMp3 = convertMp3_->isChecked();
    o.autoLevel = autoLevel_->isChecked();
    o.compressor = compressor_->isChecked();
    o.compressorThreshold = threshold_->value();
    // currentIndex is -1 when nothing is selected; that becomes 0, the first ratio.
    o.compressorRatio = std::max(ratio_->currentIndex(), 0);
    o.multiband = multiband_->isChecked();
    o.bass = bass_->value();
    o.treble = treble_->value();
    // The call returns the options as written, and these may differ from the ones asked for. The
    // two effect boxes are set from that result, and a box that changes runs refreshState through
    // its toggled signal.
    const AudioOptions written = applyAudioOptions(player_.settingsFile(), player_.view(), o);
    compressor_->setChecked(written.compressor);
    multiband_->setChecked(written.multiband);
    return true;
}

// Derives each enabled state from the check boxes alone, so it can run at any time and in any
// order with other changes. It disables controls but leaves their values as they are.
void AudioPage::refreshState() {
    encoder_->setEnabled(convertMp3_->isChecked());
    threshold_->setEnabled(compressor_->isChecked());
    ratio_->setEnabled(compressor_->isChecked());
    bass_->setEnabled(multiband_->isChecked());
    treble_->setEnabled(multiband_->isChecked());
}

} // namespace kav
