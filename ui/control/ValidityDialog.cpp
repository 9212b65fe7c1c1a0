/*
 * Edits the period, the hours and the weekdays of a ValidityFields. setFields() and fields()
 * mirror each other: both use the same order of six texts and the same mapping of day boxes to
 * bits, so a change in one needs the same change in the other. Dates and times pass through as
 * plain text and are not parsed here. Restore Defaults goes through setFields() too and so changes
 * only what the dialog shows.
 */
#include "ui/control/ValidityDialog.h"

#include "ui/control/LibraryHelp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {

ValidityDialog::ValidityDialog(QWidget* owner, const ValidityFields& f)
    : DialogBase(owner, tr("Date-Time Validity")) {
    // The fields are created before the layouts place them by index. Qt's default tab order
    // follows creation, so Tab goes through them from 0 to 5.
    for (auto& e : edits_) {
        e = new QLineEdit(this);
        e->setMinimumWidth(110);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Date Format: YYYY-MM-DD Time Format: HH:MM:SS"), this));

    auto* dates = new QGroupBox(tr("Valid between"), this);
    auto* grid = new QGridLayout(dates);
    grid->addWidget(new QLabel(tr("Date"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Time"), this), 0, 2);
    auto* commence = new QLabel(tr("&Commence:"), this);
    commence->setBuddy(edits_[0]);
    grid->addWidget(commence, 1, 0);
    grid->addWidget(edits_[0], 1, 1);
    grid->addWidget(edits_[1], 1, 2);
    auto* expire = new QLabel(tr("&Expire:"), this);
    expire->setBuddy(edits_[2]);
    grid->addWidget(expire, 2, 0);
    grid->addWidget(edits_[2], 2, 1);
    grid->addWidget(edits_[3], 2, 2);
    // The placeholder shows only while the field is empty and is not part of its text: fields()
    // returns an empty string for it, not these words.
    edits_[0]->setPlaceholderText(QStringLiteral("Not Set"));
    edits_[2]->setPlaceholderText(QStringLiteral("Not Set"));
    layout->addWidget(dates);

    auto* day = new QGroupBox(tr("Daily"), this);
    auto* dayLayout = new QVBoxLayout(day);
    auto* times = new QHBoxLayout();
    times->addWidget(new QLabel(tr("Time of Day from"), this));
    times->addWidget(edits_[4]);
    times->addWidget(new QLabel(tr("to"), this));
    times->addWidget(edits_[5]);
    times->addStretch(1);
    dayLayout->addLayout(times);
    auto* week = new QHBoxLayout();
    const char* names[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {
        days_[size_t(i)] = new QCheckBox(tr(names[i]), this);
        week->addWidget(days_[size_t(i)]);
    }
    week->addStretch(1);
    dayLayout->addLayout(week);
    layout->addWidget(day);

    auto* restore = new QPushButton(tr("&Restore Defaults"), this);
    // Keeps this button from becoming the dialog's default when it has the focus, so Enter does
    // not reset the fields.
    restore->setAutoDefault(false);
    bindCommand(restore, kRestoreDefaults);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(restore);
    bottom->addStretch(1);
    bottom->addWidget(makeButtons(true));
    layout->addLayout(bottom);
    // Comes last because it writes to every edit and check box, which must exist by then.
    setFields(f);
}

void ValidityDialog::setFields(const ValidityFields& f) {
    // The place in this table is the index in edits_: 0 and 1 commence, 2 and 3 expire, 4 and 5
    // the time of day.
    const std::string* texts[6] = {&f.commenceDate, &f.commenceTime, &f.expireDate,
                                   &f.expireTime,   &f.from,         &f.to};
    for (int i = 0; i < 6; ++i) edits_[size_t(i)]->setText(QString::fromStdString(*texts[i]));
    // Box i is Monday (bit 1) .. Saturday (bit 6), then Sunday (bit 0).
    for (int i = 0; i < 7; ++i) days_[size_t(i)]->setChecked((f.days & (1 << ((i + 1) % 7))) != 0);
}

ValidityFields ValidityDialog::fields() const {
    ValidityFields f;
    std::string* texts[6] = {&f.commenceDate, &f.commenceTime, &f.expireDate,
                             &f.expireTime,   &f.from,         &f.to};
    // The texts are taken as typed, with no check of the format shown at the top of the dialog.
    for (int i = 0; i < 6; ++i) *texts[i] = edits_[size_t(i)]->text().toStdString();
    // The loop only adds bits, so the mask has to start from zero. Monday, Saturday and Sunday
    // ticked give 2 + 64 + 1 = 67.
    f.days = 0;
    for (int i = 0; i < 7; ++i)
        if (days_[size_t(i)]->isChecked()) f.days |= 1 << ((i + 1) % 7);
    return f;
}

// Replaces all six texts and seven day boxes at once. The caller sees the defaults only when it
// reads fields().
void ValidityDialog::onCommand(int id) {
    if (id == kRestoreDefaults) setFields(defaultValidityFields());
}

void ValidityDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
