#pragma once
// The actions of the main window's menus, toolbar and context menus, each holding its
// command id as its data; an id may stand in several menus (with texts of their own).
// Triggering any of them runs the one command handler with the id.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace kav {

class CommandActions final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int id)>;
    CommandActions(QObject* parent, Handler handler);

    // The menu bar with its seven menus, in order.
    void fillMenuBar(QMenuBar* bar);
    // The toolbar: Load (opening the File menu's Load sub-menu), Ann. Control, Music
    // Control, Options, Close, Help.
    void fillToolBar(QToolBar* bar);

    // Every action with `id`.
    QList<QAction*> actions(int id) const;
    // Enables or checks every action with `id`.
    void setEnabled(int id, bool on);
    void setChecked(int id, bool on);

    QMenu* announcementsMenu() const { return announcements_; }
    QMenu* playlistMenu() const { return playlist_; }
    QMenu* loadMenu() const { return load_; }

private:
    QAction* add(QMenu* menu, int id, const QString& text);
    QMenu* fillCommandMenu(QMenu* parent);

    Handler handler_;
    std::multimap<int, QAction*> byId_;
    QMenu* announcements_ = nullptr;
    QMenu* playlist_ = nullptr;
    QMenu* load_ = nullptr;
};

} // namespace kav
