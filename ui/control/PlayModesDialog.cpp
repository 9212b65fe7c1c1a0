/*
 * Shows the four flags of a PlayModes as check boxes and gives them back as a new PlayModes. The
 * position in boxes_ is the only link between a box and its flag.
 */
#include "ui/control/PlayModesDialog.h"

#include "ui/control/LibraryHelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace kav {

PlayModesDialog::PlayModesDialog(QWidget* owner, const PlayModes& m)
    : DialogBase(owner, tr("Play Modes")) {
    // texts and on are parallel: index 2, for example, pairs the Manual Play text with
    // m.manualPlay. Reordering one means reordering the other and modes().
    const QString texts[4] = {tr("&Automatic Sequence Play (in general rotation)"),
                              tr("&Exact Time Play (interrupt music if required)"),
                              tr("&Manual Play (list on main window)"),
                              tr("&Confirm before Manual Play (prevent mistaken play)")};
    const bool on[4] = {m.sequence, m.exactTime, m.manualPlay, m.confirmPlay};
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        boxes_[size_t(i)] = new QCheckBox(texts[i], this);
        boxes_[size_t(i)]->setChecked(on[i]);
        layout->addWidget(boxes_[size_t(i)]);
    }
    layout->addSpacing(8);
    layout->addWidget(makeButtons(true));
}

// The values are matched to the PlayModes members by position, so this depends on the order in
// which that struct declares them.
PlayModes PlayModesDialog::modes() const {
    return {boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked(),
            boxes_[3]->isChecked()};
}

void PlayModesDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
