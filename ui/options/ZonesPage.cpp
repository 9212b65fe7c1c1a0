/*
 * Edits the zone settings through a ZonesEditor, which holds the values while the controls show
 * one pair at a time. onInit() creates the editor; until then the signal handlers leave it alone.
 * Changes go into the editor as they are made, so a pair can be left without a save step.
 * onQuery() has the values checked and onOk() writes them.
 */
#include "ui/options/ZonesPage.h"

#include "control/PlayerController.h"
#include "ui/options/OptionControls.h"
#include "ui/toolkit/LDBEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kav {

ZonesPage::ZonesPage(PlayerController& player)
    : player_(player), count_(new QComboBox(this)), pairGroup_(new QButtonGroup(this)),
      device_(new QComboBox(this)) {
    fillCombo(count_, ZonesEditor::countChoices());
    device_->setMinimumWidth(260);

    auto* countLabel = new QLabel(tr("&Number of zones"), this);
    countLabel->setBuddy(count_);
    auto* countRow = new QHBoxLayout();
    countRow->addWidget(countLabel);
    countRow->addWidget(count_);
    countRow->addStretch(1);

    auto* pairBox = new QGroupBox(tr("Zone Pair"), this);
    auto* pairGrid = new QGridLayout(pairBox);
    for (int p = 0; p < ZonesEditor::kPairs; ++p) {
        pairs_[size_t(p)] =
            new QRadioButton(tr("Zones %1-%2").arg(2 * p + 1).arg(2 * p + 2), pairBox);
        // The button's id is the pair index, which idClicked hands back. Labels count zones from
        // 1, so index 1 reads "Zones 3-4".
        pairGroup_->addButton(pairs_[size_t(p)], p);
        pairGrid->addWidget(pairs_[size_t(p)], p / 4, p % 4);
    }

    auto* pairSettings = new QGroupBox(tr("Sound Device and Volumes of the Pair"), this);
    auto* grid = new QGridLayout(pairSettings);
    auto* deviceLabel = new QLabel(tr("Sound &device"), pairSettings);
    deviceLabel->setBuddy(device_);
    grid->addWidget(deviceLabel, 0, 0);
    grid->addWidget(device_, 0, 1);
    for (int r = 0; r < ZonesEditor::kRows; ++r) {
        rowBoxes_[size_t(r)] = new QCheckBox(pairSettings);
        rowBoxes_[size_t(r)]->setMinimumWidth(110);
        rowSliders_[size_t(r)] = makeDbSlider(pairSettings, -36, 12);
        grid->addWidget(rowBoxes_[size_t(r)], r + 1, 0);
        grid->addWidget(rowSliders_[size_t(r)], r + 1, 1);
        // toggled also fires when showPair() sets the box, unlike activated and idClicked below,
        // which need a user's action. keepRow() filters that case out by showing_.
        connect(rowBoxes_[size_t(r)], &QCheckBox::toggled, this, [this, r] {
            keepRow(r);
            refreshState();
        });
        connect(rowSliders_[size_t(r)], &LDBEdit::valueChanged, this, [this, r] { keepRow(r); });
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow);
    layout->addWidget(pairBox);
    layout->addWidget(pairSettings);
    layout->addStretch(1);

    connect(count_, &QComboBox::activated, this, [this](int index) {
        if (!editor_) return;
        editor_->setCountIndex(index);
        // A new count may change which pair is shown, so the editor is asked for it and the
        // controls are filled again.
        showPair(editor_->shownPair());
        refreshState();
    });
    connect(pairGroup_, &QButtonGroup::idClicked, this, [this](int p) {
        if (!editor_) return;
        showPair(p);
        refreshState();
    });
    connect(device_, &QComboBox::activated, this, [this](int index) {
        if (editor_ && !showing_) editor_->setDevice(index);
    });
}

ZonesPage::~ZonesPage() = default;

void ZonesPage::onInit() {
    editor_ = std::make_unique<ZonesEditor>(player_.settingsFile(), player_.backend());
    fillCombo(device_, editor_->devices());
    selectComboIndex(count_, editor_->countIndex());
    showPair(editor_->shownPair());
}

void ZonesPage::showPair(int pair) {
    editor_->showPair(pair);
    // Blocks keepRow() while the controls are half filled. Say the old pair's slider stands at 0
    // and the new pair's row is on at -6: ticking the box would otherwise store "on, 0" for the
    // new pair before its -6 reached the slider.
    showing_ = true;
    const int p = editor_->shownPair();
    pairs_[size_t(p)]->setChecked(true);
    const ZonesEditor::Pair& shown = editor_->pair(p);
    selectComboIndex(device_, shown.device);
    const auto labels = ZonesEditor::rowLabels(p);
    for (int r = 0; r < ZonesEditor::kRows; ++r) {
        rowBoxes_[size_t(r)]->setText(QString::fromStdString(labels[size_t(r)]));
        rowBoxes_[size_t(r)]->setChecked(shown.rows[size_t(r)].on);
        rowSliders_[size_t(r)]->setValue(shown.rows[size_t(r)].volume);
    }
    showing_ = false;
}

void ZonesPage::keepRow(int row) {
    if (!editor_ || showing_) return;
    editor_->setLevel(row,
                      {rowBoxes_[size_t(row)]->isChecked(), rowSliders_[size_t(row)]->value()});
}

bool ZonesPage::onQuery() {
    if (editor_->check(player_.view())) return true;
    // A device may have gone: the list as it is now, the pair as the editor holds it.
    fillCombo(device_, editor_->devices());
    showPair(editor_->shownPair());
    return false;
}

bool ZonesPage::onOk() {
    editor_->write();
    return true;
}

void ZonesPage::refreshState() {
    if (!editor_) return;
    // With two pairs in use, indexes 0 and 1 can be picked, which are zones 1 to 4.
    for (int p = 0; p < ZonesEditor::kPairs; ++p)
        pairs_[size_t(p)]->setEnabled(p < editor_->pairsInUse());
    // An unticked row still has a volume: keepRow() stores the slider's value together with the
    // off state.
    for (int r = 0; r < ZonesEditor::kRows; ++r)
        rowSliders_[size_t(r)]->setEnabled(rowBoxes_[size_t(r)]->isChecked());
}

} // namespace kav
