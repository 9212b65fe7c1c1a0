/*
 * Offers three exclusive choices and turns the ticked one into a RestartChoice that the caller
 * reads after the dialog has ended.
 */
#include "ui/options/RestartPlayerDialog.h"

#include "ui/options/OptionControls.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kav {

RestartPlayerDialog::RestartPlayerDialog(QWidget* owner)
    : DialogBase(owner, tr("Restart Player")),
      now_(new QRadioButton(tr("Restart player &now."), this)),
      next_(new QRadioButton(tr("Restart at ne&xt break."), this)),
      none_(new QRadioButton(tr("&Do not restart."), this)) {
    // The text's "\n\r" is one line break on screen.
    QString text = qtext(kRestartPlayerText);
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addSpacing(6);
    for (QRadioButton* b : {now_, next_, none_}) layout->addWidget(b);
    layout->addWidget(makeButtons(false));
}

void RestartPlayerDialog::onInit() {
    // The radio buttons share one parent, so checking this one clears the others. The preset
    // button and the stored result differ: choice_ goes back to none on each run, so a cancel
    // after an earlier OK does not return the older answer.
    now_->setChecked(true);
    choice_ = RestartChoice::none;
}

bool RestartPlayerDialog::onOk() {
    choice_ = now_->isChecked()    ? RestartChoice::now
              : next_->isChecked() ? RestartChoice::nextBreak
                                   : RestartChoice::none;
    return true;
}

} // namespace kav
