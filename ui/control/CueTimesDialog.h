#pragma once
// "Cue In and Cue Out Times": where the item starts and how much of its end is left out.
#include "control/ItemEdits.h"
#include "ui/toolkit/DialogBase.h"

class QLineEdit;

namespace kav {

class CueTimesDialog final : public DialogBase {
    Q_OBJECT
public:
    CueTimesDialog(QWidget* owner, const CueFields& fields);
    CueFields fields() const;
    QLineEdit* cueIn() const { return in_; }
    QLineEdit* cueOut() const { return out_; }

protected:
    void onHelp() override;

private:
    QLineEdit* in_;
    QLineEdit* out_;
};

} // namespace kav
