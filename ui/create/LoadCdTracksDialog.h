#pragma once
// "Load CD Tracks": the drives, the disc in the chosen one with the names the disc lookup
// gave it, and "Load", which rips the selected tracks into new library items.
#include "create/CdJobs.h"
#include "ui/create/CreateContext.h"
#include "ui/toolkit/DialogBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kav {

class LoadCdTracksDialog : public DialogBase {
    Q_OBJECT
public:
    LoadCdTracksDialog(QWidget* owner, const CreateContext& context, std::string folder);

    // The drives are listed and the chosen one read before the dialog shows; false when
    // there is no drive (the message has been shown).
    bool prepare();
    const std::vector<std::string>& loaded() const { return loaded_; }

    QComboBox* driveBox() const { return drive_; }
    QLineEdit* nameBox() const { return name_; }
    QTreeWidget* list() const { return list_; }
    QPushButton* loadButton() const { return load_; }
    // Fills the list from a disc that was read (the dialog's own reads come here too).
    void showDisc(const CdDiscRead& read);

protected:
    void onInit() override;
    void onHelp() override;
    bool onOk() override;
    void refreshState() override;

private:
    void readDrive();

    const CreateContext context_;
    const std::string folder_;
    std::vector<std::string> drives_;
    std::vector<std::string> loaded_;
    QComboBox* drive_;
    QLineEdit* name_;
    QTreeWidget* list_;
    QPushButton* refresh_;
    QPushButton* load_;
    bool prepared_ = false;
};

// Opens the dialog for a library folder; the records loaded. `added` is told of each.
std::vector<std::string> showLoadCdTracks(QWidget* owner, PlayerController& player,
                                          const std::string& folder,
                                          const std::function<void(const std::string&)>& added);
std::vector<std::string> showLoadCdTracks(QWidget* owner, const CreateContext& context,
                                          const std::string& folder,
                                          const std::function<void(const std::string&)>& added);

} // namespace kav
