#pragma once
// A dialog of one line of text under an explanation: the Rotation Rate, Add AutoPlay Time,
// Music Log Data and Enter New Name dialogs.
#include "ui/toolkit/DialogBase.h"

class QLabel;
class QLineEdit;

namespace kav {

class TextFieldDialog final : public DialogBase {
    Q_OBJECT
public:
    TextFieldDialog(QWidget* owner, const QString& title, const QString& explanation,
                    const QString& label, const QString& text);

    QString text() const;
    QLineEdit* field() const { return field_; }

protected:
    void onHelp() override;

private:
    QLineEdit* field_;
};

// Runs the dialog; the text on OK, nothing on Cancel.
std::optional<QString> askText(QWidget* owner, const QString& title, const QString& explanation,
                               const QString& label, const QString& text);

} // namespace kav
