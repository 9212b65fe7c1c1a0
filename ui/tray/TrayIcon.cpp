/*
 * Turns menu choices and clicks on the tray icon into command ids for a single callback, and
 * carries out none of them itself. Each action also stores its id as data, which refresh reads
 * back to tell the entries apart.
 */
#include "ui/tray/TrayIcon.h"

#include "control/CommandIds.h"
#include "ui/toolkit/PaintedIcons.h"

namespace kav {

using namespace command;

TrayIcon::TrayIcon(std::function<void(int id)> command) : command_(std::move(command)) {
    auto add = [this](int id, const QString& text) {
        QAction* a = menu_.addAction(text);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { command_(id); });
        return a;
    };
    QAction* open = add(kOpenWindow, tr("Open KAV Ambiora"));
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    menu_.setDefaultAction(open);
    add(kStart, tr("Start Player"));
    add(kTrayStop, tr("Stop Player"));
    add(kTraySkip, tr("Skip Currently Playing File"));
    menu_.addSeparator();
    add(kCloseWindow, tr("Close (Run in background)"));
    add(kExit, tr("Exit (Stop)"));

    icon_.setIcon(icons::program());
    icon_.setToolTip(QStringLiteral("KAV Ambiora"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Some platforms report a double click as Trigger followed by DoubleClick, so one gesture
        // can send kOpenWindow twice.
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            command_(kOpenWindow);
    });
}

void TrayIcon::add() {
    icon_.show();
}

void TrayIcon::remove() {
    icon_.hide();
}

void TrayIcon::readd() {
    remove();
    add();
}

bool TrayIcon::notice(const QString& text) {
    // A hidden icon counts as no tray, so after remove() this returns false until add().
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !icon_.isVisible()) return false;
    // Longer text loses its end: of 300 UTF-16 units, the first 255 are shown.
    icon_.showMessage(QString(), text.left(kMaxNotice), QSystemTrayIcon::NoIcon, kNoticeMs);
    return true;
}

void TrayIcon::refresh(const WindowFacts& facts) {
    for (QAction* a : menu_.actions()) {
        // The separator carries no data and reads as 0.
        const int id = a->data().toInt();
        if (id == kTrayStop || id == kTraySkip) a->setEnabled(commandEnabled(id, facts));
    }
}

} // namespace kav
