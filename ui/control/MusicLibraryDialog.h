#pragma once
// "Music Library": the chooser from which tracks are added to the playlist by hand, with
// the ways on to the Music Control window.
#include "control/MusicLibraryList.h"
#include "ui/toolkit/DialogBase.h"

#include <functional>

class QPushButton;
class QTreeWidget;

namespace kav {

class PlayerController;

class MusicLibraryDialog final : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kOpenMusicControl = 102;
    static constexpr int kNewFiles = 103;
    static constexpr int kNewCdTracks = 104;

    // `openMusicControl` runs the Music Control window in a mode (the button's id); without
    // it those buttons are disabled.
    MusicLibraryDialog(QWidget* owner, PlayerController& player,
                       std::function<void(int button)> openMusicControl);

    QTreeWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    void fill();
    void runCommand(int id) { command(id); }

protected:
    void onHelp() override;
    void onInit() override;
    bool onOk() override;
    void refreshState() override;
    void onCommand(int id) override;

private:
    PlayerController& player_;
    std::function<void(int)> openMusicControl_;
    std::vector<MusicLibraryTrack> tracks_;
    QTreeWidget* list_;
    QPushButton* add_;
};

} // namespace kav
