/*
 * Runs a modal dialog through hooks that derived classes override: runModal() prepares and shows
 * it, command() wraps their actions, and accept() and reject() lead to end() when the hook agrees.
 */
#include "ui/toolkit/DialogBase.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kav {

DialogBase::DialogBase(QWidget* owner, const QString& title) : QDialog(owner) {
    setWindowTitle(title);
}

bool DialogBase::runModal() {
    // Calling exec() directly would show the dialog without these two steps.
    onInit();
    refreshState();
    return exec() == QDialog::Accepted;
}

void DialogBase::end(int code) {
    if (!ended_) {
        ended_ = true;
        onDestroy();
    }
    // Comes last, so onDestroy() can still read the controls before the dialog closes.
    QDialog::done(code);
}

void DialogBase::accept() {
    if (onOk()) end(QDialog::Accepted);
}

void DialogBase::reject() {
    if (onCancel()) end(QDialog::Rejected);
}

QDialogButtonBox* DialogBase::makeButtons(bool help) {
    auto* box = new QDialogButtonBox(this);
    box->addButton(QDialogButtonBox::Ok)->setText(tr("&OK"));
    box->addButton(QDialogButtonBox::Cancel)->setText(tr("Cance&l"));
    if (help) box->addButton(QDialogButtonBox::Help)->setText(tr("&Help"));
    connect(box, &QDialogButtonBox::accepted, this, &DialogBase::accept);
    connect(box, &QDialogButtonBox::rejected, this, &DialogBase::reject);
    connect(box, &QDialogButtonBox::helpRequested, this, [this] { onHelp(); });
    return box;
}

void DialogBase::bindCommand(QAbstractButton* button, int id) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { command(id); });
}

void DialogBase::command(int id) {
    // The dialog is used again after the handler, so a handler must not delete it.
    onCommand(id);
    refreshState();
}

} // namespace kav
