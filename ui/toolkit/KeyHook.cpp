/*
 * Filters the application's key events down to those of one window and offers them to a KeyHandler
 * before the widgets get them.
 */
#include "ui/toolkit/KeyHook.h"

#include "ui/toolkit/KeyCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kav {

KeyHook::KeyHook(QWidget* window, KeyHandler& handler)
    : QObject(window), window_(window), handler_(handler) {
    // Needs an existing QApplication. The window owns the hook as its parent, and the handler must
    // outlive it.
    qApp->installEventFilter(this);
}

KeyHook::~KeyHook() {
    qApp->removeEventFilter(this);
}

bool KeyHook::eventFilter(QObject* target, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->window() != window_) return false;
    // A key is delivered to the focused widget first and then handed up to its parents;
    // the hook takes it at the first delivery only.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : !widget->isWindow()) return false;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const uint32_t code = keyCode(*key);
    if (code == 0) return false;
    bool handled;
    if (type == QEvent::KeyRelease) {
        // A held key can send repeated releases too; only the real one counts. Holding Ctrl+F5
        // gives onKeyDown(0x20074), onKeyRepeat(0x20074) and finally onKeyUp(0x74).
        if (key->isAutoRepeat()) return false;
        handled = handler_.onKeyUp(code & kKeyMask);
    } else if (key->isAutoRepeat()) {
        handled = handler_.onKeyRepeat(code);
    } else {
        handled = handler_.onKeyDown(code);
    }
    // The handler is called again here, so it must not delete itself while taking a key.
    if (handled) handler_.refreshState();
    return handled;
}

} // namespace kav
