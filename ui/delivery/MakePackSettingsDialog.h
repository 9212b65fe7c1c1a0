#pragma once
// "Make Packed Settings": where a pack goes (Output folder, a folder of the user's, an FTP
// server, the CD burner) and the server's log-on.
#include "delivery/PackMaker.h"
#include "ui/toolkit/DialogBase.h"

class QLineEdit;
class QRadioButton;

namespace kav {

class MakePackSettingsDialog : public DialogBase {
    Q_OBJECT
public:
    MakePackSettingsDialog(QWidget* owner, PackSettings settings, std::string password);

    const PackSettings& settings() const { return settings_; }
    const std::string& password() const { return password_; }
    QRadioButton* option(int saveType) const { return options_[saveType]; }
    QLineEdit* folderBox() const { return folder_; }

protected:
    void refreshState() override;
    bool onOk() override;

private:
    PackSettings settings_;
    std::string password_;
    QRadioButton* options_[4];
    QLineEdit* folder_;
    QWidget* browse_;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* passwordBox_;
    QLineEdit* ftpFolder_;
    QWidget* ftpGroup_;
};

} // namespace kav
