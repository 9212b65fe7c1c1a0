#pragma once
// "Enter Password": the password of a guarded action, typed with hidden characters. OK
// closes only on a match; a mismatch says "Password incorrect.", empties the box and
// stays open. Cancel gives up.
#include "ui/toolkit/DialogBase.h"

#include <functional>
#include <string_view>

class QLineEdit;

namespace kav {

class EnterPasswordDialog final : public DialogBase {
    Q_OBJECT
public:
    using Matcher = std::function<bool(std::string_view typed)>;
    EnterPasswordDialog(QWidget* owner, Matcher matches);

    QLineEdit* box() const { return box_; }

protected:
    bool onOk() override;

private:
    Matcher matches_;
    QLineEdit* box_;
};

} // namespace kav
