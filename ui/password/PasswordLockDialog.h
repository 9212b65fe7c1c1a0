#pragma once
// "Password Lock": a new password (hidden, empty to remove the lock) and the eight
// "Password Required For" boxes. OK asks for the new password again and writes both only
// once it is confirmed; a cancelled confirmation keeps the dialog open. Cancel writes
// nothing.
#include "ui/toolkit/DialogBase.h"

#include <array>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kav {

class ControllerView;

class PasswordLockDialog final : public DialogBase {
    Q_OBJECT
public:
    PasswordLockDialog(QWidget* owner, std::string settingsFile, ControllerView& view);

    QLineEdit* box() const { return box_; }
    QCheckBox* check(size_t index) const { return checks_[index]; }
    uint32_t code() const;

protected:
    void onInit() override;
    bool onOk() override;

private:
    std::string settings_;
    ControllerView& view_;
    QLineEdit* box_;
    std::array<QCheckBox*, 8> checks_{};
};

} // namespace kav
