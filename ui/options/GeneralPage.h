#pragma once
// The General page of Options: the hot keys, the tray notices, and the Password Lock.
#include "ui/toolkit/PropertySheet.h"

#include <string>

class QCheckBox;
class QPushButton;

namespace kav {

class ControllerView;

class GeneralPage final : public PropertyPage {
    Q_OBJECT
public:
    GeneralPage(std::string settingsFile, ControllerView& view);

    QCheckBox* hotKeys() const { return hotKeys_; }
    QCheckBox* trayNotices() const { return trayNotices_; }
    QPushButton* passwordLock() const { return passwordLock_; }

    void onInit() override;
    bool onOk() override;

private:
    void openPasswordLock();

    std::string settings_;
    ControllerView& view_;
    QCheckBox* hotKeys_;
    QCheckBox* trayNotices_;
    QPushButton* passwordLock_;
};

} // namespace kav
