/*
 * Edits the look of the flash screen kept in a settings file. onInit loads the picture, text size,
 * margins and alignment into the widgets, and onOk gathers them again and writes them together.
 * The two colours take another path: chooseColour reads and writes their keys directly, so a
 * chosen colour is stored at once and does not wait for OK.
 */
#include "ui/flash/FlashSettingsDialog.h"

#include "control/FlashLook.h"
#include "core/SettingKeys.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kav {
namespace {

// The chooser's sixteen custom colours, 0x00BBGGRR.
constexpr uint32_t kCustomColours[16] = {0x000000, 0x7F0000, 0x007F00, 0x7F7F00, 0x00007F, 0x7F007F,
                                         0x007F7F, 0x7F7F7F, 0x000000, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0x0000FF gives pure red and
// 0x7F0000 a dark blue. The top byte is ignored.
QColor colourOf(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The inverse of colourOf. Red 255, green 128, blue 0 gives 0x000080FF. Alpha is dropped.
uint32_t bgrOf(const QColor& c) {
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

QSpinBox* numberBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // A QSpinBox allows 0 to 99 by default and clamps what setValue gives it. Without the wider
    // range, a negative margin or a large font size would be altered on loading and then written
    // back by OK.
    box->setRange(-9999, 9999);
    box->setMinimumWidth(80);
    return box;
}

} // namespace

FlashSettingsDialog::FlashSettingsDialog(QWidget* owner, std::string settingsFile)
    : DialogBase(owner, tr("Flash Screen Settings")), settings_(std::move(settingsFile)),
      picture_(new QCheckBox(tr("Use background picture (bmp file)"), this)),
      file_(new QLineEdit(this)), browse_(new QPushButton(tr("Browse"), this)),
      size_(numberBox(this)) {
    file_->setMinimumWidth(260);
    auto* back = new QGroupBox(this);
    auto* backLayout = new QGridLayout(back);
    // These widgets were created on the dialog; adding them to this layout makes the group box
    // their parent.
    backLayout->addWidget(picture_, 0, 0, 1, 2);
    backLayout->addWidget(file_, 1, 0);
    backLayout->addWidget(browse_, 1, 1);
    auto* backColour = new QPushButton(tr("Choose Background Color..."), back);
    backLayout->addWidget(backColour, 2, 0, 1, 2, Qt::AlignLeft);

    auto* text = new QGroupBox(this);
    auto* form = new QFormLayout(text);
    form->addRow(tr("Font Size (pixels)"), size_);
    // The order left, right, top, bottom is the index order of margins_, which onInit and onOk
    // both use with plain numbers. Change all three together.
    const char* names[4] = {"Left Margin", "Right Margin", "Top Margin", "Bottom Margin"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = numberBox(text);
        form->addRow(tr(names[i]), margins_[i]);
    }
    auto* textColour = new QPushButton(tr("Choose Text Color..."), text);
    auto* colourRow = new QHBoxLayout();
    colourRow->addWidget(textColour);
    colourRow->addStretch(1);
    form->addRow(colourRow);
    auto* alignRow = new QHBoxLayout();
    const char* aligns[3] = {"Left Align", "Center", "Right Align"};
    for (int i = 0; i < 3; ++i) {
        // The shared parent makes the three buttons exclusive, so checking one in onInit is enough
        // to set the group.
        align_[i] = new QRadioButton(tr(aligns[i]), text);
        alignRow->addWidget(align_[i]);
    }
    alignRow->addStretch(1);
    form->addRow(alignRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(back);
    layout->addWidget(text);
    layout->addWidget(makeButtons(true));

    connect(picture_, &QCheckBox::toggled, this, [this] { refreshState(); });
    connect(browse_, &QPushButton::clicked, this, &FlashSettingsDialog::browse);
    connect(backColour, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(textColour, &QPushButton::clicked, this, [this] { chooseColour(false); });
}

void FlashSettingsDialog::onInit() {
    const FlashLook look = readFlashLook(settings_);
    picture_->setChecked(look.backPicture);
    file_->setText(QString::fromStdString(look.backPictureFile));
    size_->setValue(look.textSize);
    margins_[0]->setValue(look.left);
    margins_[1]->setValue(look.right);
    margins_[2]->setValue(look.top);
    margins_[3]->setValue(look.bottom);
    // Every alignment other than left and center selects the right button. onOk uses the same
    // fallback, so the two must stay in step.
    align_[look.align == FlashAlign::left     ? 0
           : look.align == FlashAlign::center ? 1
                                              : 2]
        ->setChecked(true);
}

// Unticking the picture only greys out the file name. The text remains and onOk stores it along
// with the flag, so the file is still known when the picture is turned on again.
void FlashSettingsDialog::refreshState() {
    file_->setEnabled(picture_->isChecked());
    browse_->setEnabled(picture_->isChecked());
}

void FlashSettingsDialog::browse() {
    const QString file = QFileDialog::getOpenFileName(this, tr("Locate Background Picture File"),
                                                      file_->text(), tr("Bitmap Files (*.bmp)"));
    // The chooser returns an empty string when cancelled, which must not wipe the current file
    // name.
    if (!file.isEmpty()) file_->setText(file);
}

void FlashSettingsDialog::chooseColour(bool background) {
    // Qt keeps one set of custom colours for the whole application, so they are put back before
    // each opening and replace whatever was set there earlier.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, colourOf(kCustomColours[i]));
    const IntKey& key = background ? setting::backColour : setting::textColour;
    const QColor now = colourOf(uint32_t(readKey(settings_, key)));
    const QColor chosen = QColorDialog::getColor(now, this);
    // A cancelled chooser returns an invalid colour, and the stored one is then left alone. The
    // packed value is at most 0xFFFFFF, so it fits a signed 32-bit setting without turning
    // negative.
    if (chosen.isValid()) writeKey(settings_, key, int32_t(bgrOf(chosen)));
}

// Collects the fields into a fresh FlashLook, using the same margin and alignment indexes as
// onInit. No input is refused here, so it returns true in every case.
bool FlashSettingsDialog::onOk() {
    FlashLook look;
    look.backPicture = picture_->isChecked();
    look.backPictureFile = file_->text().toStdString();
    look.textSize = size_->value();
    look.left = margins_[0]->value();
    look.right = margins_[1]->value();
    look.top = margins_[2]->value();
    look.bottom = margins_[3]->value();
    look.align = align_[0]->isChecked()   ? FlashAlign::left
                 : align_[1]->isChecked() ? FlashAlign::center
                                          : FlashAlign::right;
    writeFlashLayout(settings_, look);
    return true;
}

} // namespace kav
