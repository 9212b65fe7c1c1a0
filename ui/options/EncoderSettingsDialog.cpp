/*
 * Shows one EncoderSettings value in the controls and writes it back on OK. onInit and Restore
 * Defaults both go through show, one with the stored settings and the other with a
 * default-constructed value, while onOk builds the value anew from the controls. The bitrate lists
 * hold positions in kEncoderBitRates, so showing turns a rate into an index and saving turns the
 * index back into a rate.
 */
#include "ui/options/EncoderSettingsDialog.h"

#include "control/EncoderOptions.h"
#include "ui/options/OptionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kav {
namespace {

// Adds the rates in table order; bitRateOf relies on an item's index being its index in the table.
void fillBitRates(QComboBox* combo) {
    for (int32_t r : kEncoderBitRates) combo->addItem(QString::number(r) + " kbit/s");
}

int32_t bitRateOf(const QComboBox* combo) {
    const int i = combo->currentIndex();
    // No selection gives -1, which would be far out of range as a size_t, so it counts as the
    // first rate.
    return kEncoderBitRates[size_t(i < 0 ? 0 : i)];
}

} // namespace

EncoderSettingsDialog::EncoderSettingsDialog(QWidget* owner, RegistryBranch branch)
    : DialogBase(owner, tr("MP3 Encoder Settings")), branch_(std::move(branch)),
      cbr_(new QRadioButton(tr("Constant Bitrate (CBR)"), this)),
      vbr_(new QRadioButton(tr("Variable Bitrate (VBR)"), this)), cbrRate_(new QComboBox(this)),
      vbrMin_(new QComboBox(this)), vbrMax_(new QComboBox(this)), quality_(new QComboBox(this)),
      highQuality_(new QCheckBox(tr("High quality encoding (slower)"), this)),
      channels_(new QComboBox(this)), crc_(new QCheckBox(tr("Include CRC to detect errors"), this)),
      defaults_(new QPushButton(tr("Restore Defaults"), this)) {
    for (QComboBox* c : {cbrRate_, vbrMin_, vbrMax_}) fillBitRates(c);
    fillCombo(quality_, kEncoderQualityTexts);
    fillCombo(channels_, kEncoderChannelTexts);

    auto* grid = new QGridLayout();
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(cbr_, 0, 0, 1, 3);
    grid->addWidget(label(tr("&Bitrate"), cbrRate_), 1, 1);
    grid->addWidget(cbrRate_, 1, 2);
    grid->addWidget(highQuality_, 2, 1, 1, 2);
    grid->addWidget(vbr_, 3, 0, 1, 3);
    grid->addWidget(label(tr("M&inimum"), vbrMin_), 4, 1);
    grid->addWidget(vbrMin_, 4, 2);
    grid->addWidget(label(tr("M&aximum"), vbrMax_), 5, 1);
    grid->addWidget(vbrMax_, 5, 2);
    grid->addWidget(label(tr("&Quality"), quality_), 6, 1);
    grid->addWidget(quality_, 6, 2);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(3, 1);

    auto* rate = new QGroupBox(tr("Bitrate"), this);
    // The grid had no widget until now; setting it here moves its controls into the group box.
    // Both radio buttons end up under one parent, which is what makes them exclude each other.
    rate->setLayout(grid);

    auto* other = new QGroupBox(tr("Output"), this);
    auto* otherRows = new QGridLayout(other);
    otherRows->addWidget(label(tr("&Channels"), channels_), 0, 0);
    otherRows->addWidget(channels_, 0, 1);
    otherRows->addWidget(crc_, 1, 0, 1, 2);
    otherRows->setColumnStretch(2, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addWidget(defaults_);
    bottom->addStretch(1);
    bottom->addWidget(makeButtons(false));

    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rate);
    layout->addWidget(other);
    layout->addLayout(bottom);

    // One connection is enough: the two buttons exclude each other, so choosing the variable mode
    // also toggles this one.
    connect(cbr_, &QRadioButton::toggled, this, [this] { refreshState(); });
    // This changes the controls alone. The stored settings stay as they were until onOk writes
    // them.
    connect(defaults_, &QPushButton::clicked, this, [this] {
        show(EncoderSettings{});
        refreshState();
    });
}

// Brings stored numbers into the range of the lists, so a value outside it still selects an item.
void EncoderSettingsDialog::show(const EncoderSettings& s) {
    (s.constantBitRate ? cbr_ : vbr_)->setChecked(true);
    selectComboIndex(cbrRate_, encoderBitRateIndex(s.cbrBitRate));
    selectComboIndex(vbrMin_, encoderBitRateIndex(s.vbrMinBitRate));
    selectComboIndex(vbrMax_, encoderBitRateIndex(s.vbrMaxBitRate));
    // Goes to the nearest end: 12 becomes 9 and -3 becomes 0.
    selectComboIndex(quality_, std::clamp(s.vbrQuality, 0, 9));
    highQuality_->setChecked(s.highQuality);
    // An unknown mode falls back to entry 1 and not to the nearest end: 7 and -1 both select 1.
    selectComboIndex(channels_, s.channelMode >= 0 && s.channelMode <= 3 ? s.channelMode : 1);
    crc_->setChecked(s.errorProtection);
}

void EncoderSettingsDialog::onInit() {
    show(readEncoderSettings(branch_));
}

// Reads the controls of both modes, whichever is chosen, so the rates of the unused mode are saved
// as well. Returns true only if the write succeeded; otherwise it warns and returns false, with
// the controls unchanged.
bool EncoderSettingsDialog::onOk() {
    EncoderSettings s;
    s.constantBitRate = cbr_->isChecked();
    s.cbrBitRate = bitRateOf(cbrRate_);
    s.highQuality = highQuality_->isChecked();
    s.vbrMinBitRate = bitRateOf(vbrMin_);
    s.vbrMaxBitRate = bitRateOf(vbrMax_);
    s.vbrQuality = std::max(quality_->currentIndex(), 0);
    s.errorProtection = crc_->isChecked();
    s.channelMode = std::max(channels_->currentIndex(), 0);
    if (writeEncoderSettings(branch_, s)) return true;
    QMessageBox::warning(this, QStringLiteral("KAV Ambiora"),
                         tr("The encoder settings could not be saved."));
    return false;
}

// Constant mode uses its rate and the high quality box, variable mode the two limits and the
// quality list. One of the two sets is enabled at a time.
void EncoderSettingsDialog::refreshState() {
    const bool cbr = cbr_->isChecked();
    cbrRate_->setEnabled(cbr);
    highQuality_->setEnabled(cbr);
    vbrMin_->setEnabled(!cbr);
    vbrMax_->setEnabled(!cbr);
    quality_->setEnabled(!cbr);
}

} // namespace kav
