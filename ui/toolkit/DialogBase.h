#pragma once
// The base of every dialog: onInit() before it shows, refreshState() after every command,
// OK and Cancel asking onOk() and onCancel() whether the dialog may close, and onDestroy()
// once when it ends either way (dialogs that save there save on Cancel too). Esc and the
// close box are Cancel.
#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;

namespace kav {

class DialogBase : public QDialog {
    Q_OBJECT
public:
    DialogBase(QWidget* owner, const QString& title);

    // onInit(), refreshState(), then modal; true when it ended with OK.
    bool runModal();
    // Ends the dialog with `code` (onDestroy() first, once).
    void end(int code);

    // OK and Cancel as the buttons run them.
    void accept() override;
    void reject() override;

protected:
    virtual void onInit() {}
    virtual void onDestroy() {}
    virtual bool onOk() { return true; }
    virtual bool onCancel() { return true; }
    virtual void onHelp() {}
    // Enables and disables controls from the dialog's state.
    virtual void refreshState() {}
    virtual void onCommand(int id) { (void)id; }

    // "&OK", "Cance&l" and, with `help`, "&Help".
    QDialogButtonBox* makeButtons(bool help);
    // The button runs onCommand(id), then refreshState().
    void bindCommand(QAbstractButton* button, int id);
    // A command from any signal: onCommand(id), then refreshState().
    void command(int id);

private:
    bool ended_ = false;
};

} // namespace kav
