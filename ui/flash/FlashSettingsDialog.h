#pragma once
// "Flash Screen Settings": background picture, background and text colours, font size,
// margins and alignment of the flash screen. The colours are written the moment they are
// chosen (Cancel does not undo them); OK writes the rest.
#include "ui/toolkit/DialogBase.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kav {

class FlashSettingsDialog final : public DialogBase {
    Q_OBJECT
public:
    FlashSettingsDialog(QWidget* owner, std::string settingsFile);

    QCheckBox* pictureCheck() const { return picture_; }
    QLineEdit* pictureFile() const { return file_; }
    QSpinBox* sizeBox() const { return size_; }
    QSpinBox* margin(int index) const { return margins_[index]; }        // left, right, top, bottom
    QRadioButton* alignButton(int index) const { return align_[index]; } // left, center, right

protected:
    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    void browse();
    void chooseColour(bool background);

    std::string settings_;
    QCheckBox* picture_;
    QLineEdit* file_;
    QPushButton* browse_;
    QSpinBox* size_;
    QSpinBox* margins_[4];
    QRadioButton* align_[3];
};

} // namespace kav
