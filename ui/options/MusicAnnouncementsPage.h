#pragma once
// The Music & Announcements page of Options: microphone paging and the flash screen.
#include "ui/toolkit/PropertySheet.h"

#include <string>

class QCheckBox;
class QPushButton;

namespace kav {

class MusicAnnouncementsPage final : public PropertyPage {
    Q_OBJECT
public:
    explicit MusicAnnouncementsPage(std::string settingsFile);

    QCheckBox* micPage() const { return micPage_; }
    QCheckBox* flash() const { return flash_; }
    QPushButton* flashSettings() const { return flashSettings_; }

    void onInit() override;
    bool onOk() override;
    void refreshState() override;

private:
    std::string settings_;
    QCheckBox* micPage_;
    QCheckBox* flash_;
    QPushButton* flashSettings_;
};

} // namespace kav
