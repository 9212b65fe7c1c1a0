#pragma once
// "Make Packed KAV File": music and announcements chosen from the libraries into a pack
// list, the pack's size, the two delete-all flags, and Make, which asks where the pack
// goes and makes it under a progress window.
#include "delivery/PackMaker.h"
#include "ui/toolkit/DialogBase.h"

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kav {

struct MakePackHooks {
    std::string settingsFile;
    PackMakerSetup maker;
    Moment now = 0;
    // The upload password, kept apart from the settings file.
    std::function<std::string()> loadPassword;
    std::function<void(const std::string&)> savePassword;
    // Makes the uploader for a pack once the password is known.
    std::function<std::function<PackResult(const std::string&, JobProgress&)>(
        const PackSettings&, const std::string& password)>
        uploader;
};

class MakePackDialog : public DialogBase {
    Q_OBJECT
public:
    MakePackDialog(QWidget* owner, MakePackHooks hooks);

    QListWidget* musicList() const { return music_; }
    QListWidget* announcementList() const { return announcements_; }
    QListWidget* packList() const { return pack_; }
    QPushButton* makeButton() const { return make_; }
    QCheckBox* deleteMusic() const { return deleteMusic_; }
    QLabel* sizeLabel() const { return megabytes_; }
    const PackList& pack() const { return list_; }

protected:
    void onInit() override;
    void refreshState() override;
    void onCommand(int id) override;

private:
    void fillPack();
    void make();

    MakePackHooks hooks_;
    PackList list_;
    QListWidget* music_;
    QListWidget* announcements_;
    QListWidget* pack_;
    QPushButton* addMusic_;
    QPushButton* removeMusic_;
    QPushButton* addAnnouncements_;
    QPushButton* removeAnnouncements_;
    QCheckBox* deleteAnnouncements_;
    QCheckBox* deleteMusic_;
    QLabel* megabytes_;
    QLabel* percent_;
    QPushButton* make_;
};

} // namespace kav
