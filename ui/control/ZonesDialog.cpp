/*
 * Edits a set of 16 zones held as a bit mask, where bit i stands for Zone i + 1. The check boxes
 * hold the state: setMask() writes them, mask() reads them, and the three selection buttons are
 * just calls of setMask() with different masks.
 */
#include "ui/control/ZonesDialog.h"

#include "ui/control/LibraryHelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

ZonesDialog::ZonesDialog(QWidget* owner, int mask, int enabledMask)
    : DialogBase(owner, tr("Zones")), enabled_(enabledMask) {
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(18);
    for (int i = 0; i < 16; ++i) {
        boxes_[size_t(i)] = new QCheckBox(tr("Zone %1").arg(i + 1), this);
        // Fills two columns of eight from top to bottom: i = 10, Zone 11, goes to row 2 of column
        // 1.
        grid->addWidget(boxes_[size_t(i)], i % 8, i / 8);
    }
    auto* buttons = new QVBoxLayout();
    const std::pair<int, QString> commands[] = {{kSelectAll, tr("Select &All")},
                                                {kSelectEnabled, tr("Select Only &Enabled Zones")},
                                                {kSelectNone, tr("Select &None")}};
    for (const auto& [id, text] : commands) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        bindCommand(b, id);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(grid, 1);
    top->addSpacing(12);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(makeButtons(true));
    // Needs all 16 boxes, so it runs after the loop that creates them.
    setMask(mask);
}

// Sets each box, clearing those whose bit is 0: mask 5 ticks Zones 1 and 3 alone. Bits above 15
// have no box and do not come back from mask().
void ZonesDialog::setMask(int mask) {
    for (int i = 0; i < 16; ++i) boxes_[size_t(i)]->setChecked((mask & (1 << i)) != 0);
}

int ZonesDialog::mask() const {
    int m = 0;
    for (int i = 0; i < 16; ++i)
        if (boxes_[size_t(i)]->isChecked()) m |= 1 << i;
    return m;
}

void ZonesDialog::onCommand(int id) {
    if (id == kSelectAll) setMask(0xFFFF);
    if (id == kSelectNone) setMask(0);
    // Replaces the selection with the enabled zones given to the constructor; it does not add them
    // to the boxes already ticked.
    if (id == kSelectEnabled) setMask(enabled_);
}

void ZonesDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
