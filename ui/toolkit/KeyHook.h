#pragma once
// The keyboard hook of a modeless window: every key of the thread whose target lies in
// the window (while no modal dialog is in front) goes to its handler first, before the
// focused control and dialog navigation see it. A first press is onKeyDown, an
// auto-repeat onKeyRepeat, a release onKeyUp; when the handler takes it, refreshState()
// follows and nobody else sees the key.
#include <QObject>

#include <cstdint>

class QWidget;

namespace kav {

class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    // `code`: the virtual key with the Alt, Ctrl and Shift bits (KeyCodes.h).
    virtual bool onKeyDown(uint32_t code) { return code == 0; }
    virtual bool onKeyRepeat(uint32_t code) { return code == 0; }
    // `virtualKey`: the key without modifier bits.
    virtual bool onKeyUp(uint32_t virtualKey) { return virtualKey == 0; }
    virtual void refreshState() {}
};

class KeyHook final : public QObject {
    Q_OBJECT
public:
    // Installed on the application while it lives.
    KeyHook(QWidget* window, KeyHandler& handler);
    ~KeyHook() override;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QWidget* window_;
    KeyHandler& handler_;
};

} // namespace kav
