#pragma once
// "Hardware Control": which of the four switches act and which are reversed, and the
// joystick device they are wired to. OK writes them and checks that the device answers.
#include "ui/toolkit/DialogBase.h"

#include <array>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kav {

class ControllerView;

class HardwareControlDialog final : public DialogBase {
    Q_OBJECT
public:
    HardwareControlDialog(QWidget* owner, std::string settingsFile, ControllerView& view);

    QCheckBox* enableBox(int i) const { return enable_[size_t(i)]; }
    QCheckBox* reverseBox(int i) const { return reverse_[size_t(i)]; }
    QLineEdit* device() const { return device_; }

protected:
    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    std::string settings_;
    ControllerView& view_;
    std::array<QCheckBox*, 4> enable_{};
    std::array<QCheckBox*, 4> reverse_{};
    QLineEdit* device_;
};

} // namespace kav
