#pragma once
// The controller's view on the desktop: questions as message boxes, notices in the tray,
// the Enter Password dialog, and the main window's title, visibility and refreshes. It
// holds no state; everything comes from the controller and goes back to it.
#include "control/ControllerView.h"

#include <functional>

class QWidget;

namespace kav {

class MainWindow;
class TrayIcon;

class QtView final : public ControllerView {
public:
    // Until attach() the view shows nothing (questions take their default answer).
    void attach(MainWindow* window, TrayIcon* tray);
    void detach() { attach(nullptr, nullptr); }
    LogSink* systemLog() const { return log_; }

    void attachSystemLog(LogSink* systemLog) override { log_ = systemLog; }
    void openWebPage(std::string_view address) override;
    Question::Answer ask(const Question& question) override;
    void notice(std::string_view text) override;
    void outputAlert(std::string_view text) override { notice(text); }
    bool askPassword(std::string_view action,
                     const std::function<bool(std::string_view typed)>& matches) override;
    void showWindow() override;
    void hideWindow() override;
    void setWindowTitle(std::string_view title) override;
    void refreshState() override;
    void playlistChanged() override;
    void fillManualList() override;
    void showBanner() override;
    void reAddTrayIcon() override;
    void showLevels(std::span<const int8_t> levels) override;

private:
    QWidget* dialogOwner() const;

    MainWindow* window_ = nullptr;
    TrayIcon* tray_ = nullptr;
    LogSink* log_ = nullptr;
};

} // namespace kav
