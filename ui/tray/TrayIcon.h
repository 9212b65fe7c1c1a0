#pragma once
// The notification-area icon: tip "KAV Ambiora", a left click opens the window, its menu
// opens the window, starts, stops and skips, hides the window or ends the program.
// Notices show as its balloon for 15 seconds. Where the desktop has no notification area,
// notices return false so the window can show them itself.
#include "control/CommandEnables.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

namespace kav {

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 15000;
    static constexpr int kMaxNotice = 255;

    explicit TrayIcon(std::function<void(int id)> command);

    void add();
    void remove();
    // A user logged on to a running service: the icon goes and comes back.
    void readd();
    // The balloon; false when there is no notification area to show it in.
    bool notice(const QString& text);
    // Stop and Skip follow the player state.
    void refresh(const WindowFacts& facts);

    QMenu* menu() { return &menu_; }
    QSystemTrayIcon* icon() { return &icon_; }

private:
    std::function<void(int)> command_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace kav
