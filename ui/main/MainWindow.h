#pragma once
// The main window: the manual-play announcements on the left, the playlist with the
// status display and the player buttons on the right, the menus, toolbar, keys and
// status line. It shows what the controller reads out and hands every command to
// control/; it decides nothing itself.
#include "control/CommandEnables.h"
#include "control/HotKeys.h"
#include "ui/toolkit/KeyHook.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeView;

namespace kav {

class CommandActions;
class ManualListModel;
class MicPageButton;
class PlayerController;
class PlaylistModel;
class StatusPanel;

// What the window needs from the program around it.
struct MainWindowHooks {
    // After OK of Options: hot keys registered again.
    std::function<void()> optionsApplied;
    // Where the program's own files lie (sample files, help).
    std::string programFolder;
    // Runs an Internet update now under its progress dialog ("Load Now"); none: it cannot.
    std::function<void(QWidget* owner)> runUpdateNow;
};

class MainWindow final : public QMainWindow, public KeyHandler, public HotKeyTarget {
    Q_OBJECT
public:
    // The client area is kept at least this large.
    static constexpr int kMinWidth = 600;
    static constexpr int kMinHeight = 360;
    static constexpr int kStatusTextFirstMs = 2000;
    static constexpr int kStatusTextMs = 8000;
    static constexpr int kNoticeMs = 15000;

    MainWindow(PlayerController& player, MainWindowHooks hooks);
    ~MainWindow() override;

    // What the controller's view asks for.
    void refreshState() override;
    void refreshPlaylist();
    void fillManualList();
    void showLevels(std::span<const int8_t> levels);
    void showWindow();
    void hideWindow();
    // A notice where there is no tray to show it.
    void showNotice(const QString& text);

    // Runs command `id` of a menu, button, key or the tray.
    void runCommand(int id);
    // The facts the enable rules read now.
    WindowFacts facts() const;

    // HotKeyTarget: the hot keys act on the window.
    void pressMicButton() override;
    void releaseMicButton() override;
    void showMainWindow() override;
    void skip() override;
    void playHotAnnouncement(char key) override;

    CommandActions& commands() const { return *commands_; }
    QTreeView* playlistView() const { return playlistView_; }
    QTreeView* manualView() const { return manualView_; }
    PlaylistModel& playlistModel() const { return *playlist_; }
    ManualListModel& manualModel() const { return *manual_; }
    QLabel* summary() const { return summary_; }
    QPlainTextEdit* scriptBox() const { return script_; }
    StatusPanel* statusPanel() const { return status_; }
    MicPageButton* micButton() const { return mic_; }
    QWidget* announcementPane() const { return leftPane_; }
    QLabel* statusText() const { return statusText_; }
    // The image button of command id 203..205, 404..408.
    QToolButton* button(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool onKeyDown(uint32_t code) override;
    bool onKeyRepeat(uint32_t code) override;
    bool onKeyUp(uint32_t virtualKey) override;

private:
    QWidget* buildAnnouncementPane();
    QWidget* buildPlaylistPane();
    QToolButton* imageButton(int id, const QIcon& icon, const QString& tip);
    void layoutPanes();
    bool keyCommand(uint32_t code, bool repeat);
    void manualSelectionChanged();
    void showScript();
    void selectManualRow(int row);
    std::vector<std::string> selectedAnnouncements() const;
    std::vector<int> selectedPlaylistRows() const;
    void selectPlaylistRows(const std::vector<int>& rows);
    void nextStatusText();
    void savePlaylist();
    void loadPlaylist();
    void openOptions();
    void openPasswordLock();
    void openPlayerList();
    void openMakePack();
    // Menu commands 1014 and 1015.
    void loadPackFile(bool kav);
    // Announcement Control, Music Control, the Music Library and the Load files items.
    void openLibraryWindow(int id);
    void openHelp();
    void showAbout();
    void toggleViewSetting(bool announcements);

    PlayerController& player_;
    MainWindowHooks hooks_;
    KeyHook keys_;
    CommandActions* commands_;
    PlaylistModel* playlist_;
    ManualListModel* manual_;
    QWidget* leftPane_ = nullptr;
    QTreeView* manualView_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    MicPageButton* mic_ = nullptr;
    QTreeView* playlistView_ = nullptr;
    QLabel* summary_ = nullptr;
    StatusPanel* status_ = nullptr;
    QLabel* statusText_ = nullptr;
    std::vector<std::pair<int, QToolButton*>> buttons_;
    QTimer statusTimer_;
    size_t statusTextIndex_ = 0;
};

} // namespace kav
