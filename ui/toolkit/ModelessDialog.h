#pragma once
// A window that stays open beside the main window, with the keyboard hook: keys reach
// onKeyDown / onKeyRepeat / onKeyUp (KeyHook) before its controls. Ending it hides and
// destroys it. While it is open its owner takes no input.
#include "ui/toolkit/KeyHook.h"

#include <QWidget>

namespace kav {

class ModelessDialog : public QWidget, public KeyHandler {
    Q_OBJECT
public:
    ModelessDialog(QWidget* owner, const QString& title);

    // onInit(), refreshState(), then shown.
    void open();
    // onDestroy() once, then the window goes.
    void end();

protected:
    virtual void onInit() {}
    virtual void onDestroy() {}
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* owner_;
    KeyHook keys_;
    bool ended_ = false;
};

} // namespace kav
