/*
 * Turns mouse, Enter and outside calls into one held state. All of them meet in press() and
 * release(), which emit paged() only when held_ changes, so doubled presses or releases start and
 * end one page.
 */
#include "ui/main/MicPageButton.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kav {

MicPageButton::MicPageButton(QWidget* parent) : QPushButton(parent) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(15);
    setFont(f);
    setAutoDefault(false);
    setMinimumHeight(34);
    showPaging(false);
}

void MicPageButton::mousePressEvent(QMouseEvent* event) {
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) press();
}

void MicPageButton::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press, so letting go off the button still
    // ends the page.
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) release();
}

void MicPageButton::press() {
    if (held_) return;
    held_ = true;
    setDown(true);
    emit paged(true);
}

void MicPageButton::release() {
    if (!held_) return;
    held_ = false;
    setDown(false);
    emit paged(false);
}

void MicPageButton::showPaging(bool on) {
    setText(on ? tr("Microphone Paging Is On") : tr("Microphone Page"));
    // Qt lifts the button when the mouse slides off it; held_ decides, so the pressed look is
    // restored.
    if (held_ != isDown()) setDown(held_);
}

void MicPageButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A key kept down repeats; the repeats are swallowed here.
        if (!event->isAutoRepeat()) press();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void MicPageButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) release();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

} // namespace kav
