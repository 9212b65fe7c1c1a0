#pragma once
// "Restart Player", after OK of Options while an output plays: restart now, at the next
// break, or not. Cancel or closing the dialog is "Do not restart".
#include "control/RestartPlayer.h"
#include "ui/toolkit/DialogBase.h"

class QRadioButton;

namespace kav {

class RestartPlayerDialog final : public DialogBase {
    Q_OBJECT
public:
    explicit RestartPlayerDialog(QWidget* owner);

    QRadioButton* now() const { return now_; }
    QRadioButton* nextBreak() const { return next_; }
    QRadioButton* none() const { return none_; }
    // What the user chose; "Do not restart" unless OK was pressed.
    RestartChoice choice() const { return choice_; }

protected:
    void onInit() override;
    bool onOk() override;

private:
    QRadioButton* now_;
    QRadioButton* next_;
    QRadioButton* none_;
    RestartChoice choice_ = RestartChoice::none;
};

} // namespace kav
