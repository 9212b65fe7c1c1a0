/*
 * Shows the two cue times of an item as plain text boxes and hands their contents back as
 * CueFields.
 */
#include "ui/control/CueTimesDialog.h"

#include "ui/control/LibraryHelp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kav {

// The boxes are filled from the given fields, which are not kept; the caller's copy stays
// unchanged whether the dialog is accepted or cancelled.
CueTimesDialog::CueTimesDialog(QWidget* owner, const CueFields& f)
    : DialogBase(owner, tr("Cue In and Cue Out Times")),
      in_(new QLineEdit(QString::fromStdString(f.cueIn), this)),
      out_(new QLineEdit(QString::fromStdString(f.cueOut), this)) {
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(tr("Cue In is where play starts; Cue Out is how much of the end "
                                "is left out (the next item starts that much earlier). "
                                "Format: H:MM:SS.T"),
                             this);
    about->setWordWrap(true);
    layout->addWidget(about);
    auto* form = new QFormLayout();
    form->addRow(tr("Cue &In Time:"), in_);
    form->addRow(tr("Cue &Out Time:"), out_);
    layout->addLayout(form);
    layout->addWidget(makeButtons(true));
    setMinimumWidth(380);
}

// Returns the text exactly as typed, with no check of the H:MM:SS.T format, so the caller has to
// deal with empty or malformed times.
CueFields CueTimesDialog::fields() const {
    return {in_->text().toStdString(), out_->text().toStdString()};
}

void CueTimesDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
