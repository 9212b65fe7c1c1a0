/*
 * Asks for a password and lets the caller's matcher decide whether OK may close the dialog.
 */
#include "ui/password/EnterPasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace kav {

EnterPasswordDialog::EnterPasswordDialog(QWidget* owner, Matcher matches)
    : DialogBase(owner, tr("Enter Password")), matches_(std::move(matches)),
      box_(new QLineEdit(this)) {
    box_->setEchoMode(QLineEdit::Password);
    box_->setMaxLength(259);
    box_->setMinimumWidth(240);
    auto* label = new QLabel(tr("&Password"), this);
    label->setBuddy(box_);
    auto* form = new QFormLayout();
    form->addRow(label, box_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(makeButtons(true));
    setSizeGripEnabled(false);
}

bool EnterPasswordDialog::onOk() {
    // The box limits characters, but their local 8-bit form can be longer, so the bytes are cut
    // too: 200 two-byte characters make 400 bytes, and the matcher gets the first 259.
    const QByteArray typed = box_->text().toLocal8Bit().left(259);
    if (matches_(std::string_view(typed.constData(), size_t(typed.size())))) return true;
    QMessageBox::critical(this, tr("Invalid Password"), tr("Password incorrect."));
    box_->clear();
    box_->setFocus();
    return false;
}

} // namespace kav
