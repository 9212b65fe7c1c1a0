/*
 * Passes the controller's requests on to the main window and the tray icon, either of which may be
 * absent. Each method checks its pointer first, so calls before attach() or after detach() do
 * nothing or return a fixed answer.
 */
#include "ui/main/QtView.h"

#include "ui/main/MainWindow.h"
#include "ui/main/StartBanner.h"
#include "ui/password/EnterPasswordDialog.h"
#include "ui/toolkit/QtPluginPrompt.h"
#include "ui/toolkit/QuestionBox.h"
#include "ui/tray/TrayIcon.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kav {
namespace {

QString text(std::string_view s) {
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(s.data(), int(s.size()));
}

} // namespace

// The pointers are borrowed: detach() must come before the window or the tray icon is destroyed.
void QtView::attach(MainWindow* window, TrayIcon* tray) {
    window_ = window;
    tray_ = tray;
}

QWidget* QtView::dialogOwner() const {
    // A window in front of the main one (a library window) owns the question, so the box
    // shows over it.
    if (QWidget* front = QApplication::activeModalWidget()) return front;
    // A hidden main window gives no owner, and the box then stands on its own.
    return window_ && window_->isVisible() ? window_ : nullptr;
}

Question::Answer QtView::ask(const Question& q) {
    if (!window_) return q.defaultAnswer;
    return askQuestion(dialogOwner(), q);
}

void QtView::openWebPage(std::string_view address) { openHttpPage(address); }

void QtView::notice(std::string_view t) {
    // The window shows the notice only if there is no tray icon or its notice() returns false.
    if (tray_ && tray_->notice(text(t))) return;
    if (window_) window_->showNotice(text(t));
}

bool QtView::askPassword(std::string_view,
                         const std::function<bool(std::string_view typed)>& matches) {
    // With no window to ask in, the password counts as not given.
    if (!window_) return false;
    EnterPasswordDialog dialog(dialogOwner(), matches);
    return dialog.runModal();
}

void QtView::showWindow() {
    if (window_) window_->showWindow();
}

void QtView::hideWindow() {
    if (window_) window_->hideWindow();
}

void QtView::setWindowTitle(std::string_view title) {
    if (window_) window_->setWindowTitle(text(title));
}

void QtView::refreshState() {
    if (!window_) return;
    window_->refreshState();
    // The tray is refreshed from the window's facts, so it needs the window too.
    if (tray_) tray_->refresh(window_->facts());
}

void QtView::playlistChanged() {
    if (window_) window_->refreshPlaylist();
}

void QtView::fillManualList() {
    if (window_) window_->fillManualList();
}

void QtView::showBanner() {
    if (window_) showStartBanner();
}

void QtView::reAddTrayIcon() {
    if (tray_) tray_->readd();
}

void QtView::showLevels(std::span<const int8_t> levels) {
    if (window_) window_->showLevels(levels);
}

} // namespace kav
