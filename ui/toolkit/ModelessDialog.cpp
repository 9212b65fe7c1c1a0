#include "ui/toolkit/ModelessDialog.h"

#include <QCloseEvent>

namespace kav {

ModelessDialog::ModelessDialog(QWidget* owner, const QString& title)
    : QWidget(owner, Qt::Window), owner_(owner), keys_(this, *this) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ModelessDialog::open() {
    onInit();
    refreshState();
    // The owner takes no input meanwhile, as a disabled owner would not.
    if (owner_) setWindowModality(Qt::WindowModal);
    show();
    raise();
    activateWindow();
}

void ModelessDialog::end() {
    close();
}

void ModelessDialog::closeEvent(QCloseEvent* event) {
    if (!ended_) {
        ended_ = true;
        onDestroy();
    }
    event->accept();
}

} // namespace kav
