/*
 * Builds the menus and toolbar of the main window and ties each entry to a command id. Every
 * action made here runs the one handler with its id and is recorded in a map from id to actions.
 * Because an id can have several actions, setEnabled() and setChecked() go through that map and
 * keep all copies in step. fillMenuBar() has to run before fillToolBar(), since the toolbar's Load
 * button borrows the Load menu made there.
 */
#include "ui/main/CommandActions.h"

#include "control/CommandIds.h"
#include "ui/toolkit/PaintedIcons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace kav {

using namespace command;

CommandActions::CommandActions(QObject* parent, Handler handler)
    : QObject(parent), handler_(std::move(handler)) {}

// Every menu entry is made here, which is what makes it known to actions(). The menu owns the
// action and the map holds a plain pointer, so the menus must live as long as ids are looked up.
QAction* CommandActions::add(QMenu* menu, int id, const QString& text) {
    // The text after a tab is the key shown beside the item; the keys themselves are the
    // window's key table, not Qt shortcuts.
    QAction* action = menu->addAction(text);
    action->setData(id);
    // The id is captured by value, so each action keeps its own. With this object as the context,
    // Qt drops the connection when either side is destroyed.
    connect(action, &QAction::triggered, this, [this, id] { handler_(id); });
    // A multimap keeps earlier actions of the same id; a plain map would ignore the second
    // emplace, and that entry would miss later state changes.
    byId_.emplace(id, action);
    return action;
}

// Called for both the Player and the Playlist menu. Each call makes new actions, so kCommandStop
// ends up with two, and enabling or disabling the id reaches both.
QMenu* CommandActions::fillCommandMenu(QMenu* parent) {
    QMenu* menu = parent->addMenu(tr("Add &Command to Playlist"));
    add(menu, kCommandStop, tr("Player S&top"));
    add(menu, kCommandRestart, tr("Player &Restart"));
    return menu;
}

void CommandActions::fillMenuBar(QMenuBar* bar) {
    QMenu* file = bar->addMenu(tr("&File"));
    // Kept in a member because fillToolBar() and loadMenu() hand out this same menu.
    load_ = file->addMenu(tr("&Load"));
    add(load_, kLoadCdTrack, tr("CD Audio &Track as Music..."));
    add(load_, kLoadMusicFiles, tr("Wav / MP3 File(s) as &Music..."));
    add(load_, kLoadAnnouncementFiles, tr("Wav / MP3 File(s) as &Announcement(s)..."));
    load_->addSeparator();
    add(load_, kLoadPackedKav, tr("KAV &Packed File..."));
    add(load_, kLoadPackedAnn, tr("Packed ANN Announcements &File..."));
    load_->addSeparator();
    // The same id stands in the View menu under another text; both entries run one command.
    add(load_, kInternetUpdates, tr("Automatic &Internet Updates..."));
    load_->addSeparator();
    add(load_, kLoadSampleFiles, tr("KAV Announcement and Music &Sample Files"));
    file->addSeparator();
    add(file, kAnnouncementControl, tr("View &Announcement Control..."));
    add(file, kMusicControl, tr("View &Music Control..."));
    file->addSeparator();
    add(file, kViewLogs, tr("View Lo&gs..."));
    add(file, kViewFolder, tr("View &KAV Folder..."));
    file->addSeparator();
    add(file, kMakePackedFile, tr("Make &Packed KAV File..."));
    file->addSeparator();
    add(file, kOptions, tr("&Options..."));
    file->addSeparator();
    add(file, kCloseWindow, tr("&Close\tCtrl+Q"));
    add(file, kExit, tr("E&xit (Stop)"));

    QMenu* view = bar->addMenu(tr("&View"));
    // add() returns the action so that it can be made checkable here. Qt flips the tick before it
    // emits triggered, so the tick has already changed when the handler runs, and the handler is
    // told only the id.
    add(view, kViewAnnouncementList, tr("Manual Play &Announcements List"))->setCheckable(true);
    add(view, kViewMicPageButton, tr("&Microphone Page Button"))->setCheckable(true);
    view->addSeparator();
    add(view, kInternetUpdates, tr("&Internet Update Settings..."));
    add(view, kPasswordLock, tr("&Password Lockout Settings..."));
    add(view, kMultiPlayerSetup, tr("Mul&ti-Player Setup..."));
    view->addSeparator();
    add(view, kOptions, tr("&Options..."));

    QMenu* player = bar->addMenu(tr("Pla&yer"));
    add(player, kStart, tr("&Start the KAV Player\tCtrl+F12"));
    add(player, kStop, tr("Sto&p the KAV Player\tCtrl+F4"));
    add(player, kSkip, tr("S&kip the Currently Playing File\tCtrl+Tab"));
    player->addSeparator();
    fillCommandMenu(player);

    // Kept in a member, like the Playlist menu below, so that announcementsMenu() can give it out
    // for use elsewhere.
    announcements_ = bar->addMenu(tr("&Announcements"));
    add(announcements_, kPlayNow, tr("Play Announcement &Now\tCtrl+F9"));
    add(announcements_, kPlayNext, tr("&Play Announcement Ne&xt\tF9"));
    add(announcements_, kPlayAtEnd, tr("Play Announcement at &End"));
    announcements_->addSeparator();
    add(announcements_, kAddAtTop, tr("Add &Announcement to Playlist at Top\tF11"));
    add(announcements_, kAddAtBottom, tr("Add Announcement to Playlist at &Bottom\tCtrl+F11"));
    announcements_->addSeparator();
    add(announcements_, kAnnouncementControl, tr("View Announcement &Control..."));

    QMenu* music = bar->addMenu(tr("&Music"));
    add(music, kAddMusicTrack, tr("Add Music Trac&k to Playlist...\tCtrl+M"));
    music->addSeparator();
    // Shares its id with the entry above and with the first one of the Playlist menu, so these
    // three are enabled and disabled together.
    add(music, kAddMusicTrack, tr("View Music &Library..."));
    add(music, kMusicControl, tr("View Music &Control..."));

    playlist_ = bar->addMenu(tr("&Playlist"));
    add(playlist_, kAddMusicTrack, tr("Add Music Trac&k to Playlist...\tCtrl+M"));
    // Same text and key as in the Announcements menu but a different id, so the handler can tell
    // the two apart, and their enabled states are set separately.
    add(playlist_, kPlaylistAddAtTop, tr("Add &Announcement to Playlist at Top\tF11"));
    add(playlist_, kPlaylistAddAtBottom, tr("Add Announcement to Playlist at &Bottom\tCtrl+F11"));
    add(playlist_, kRemoveFromPlaylist, tr("&Remove File(s) from Playlist\tDel"));
    add(playlist_, kSelectAll, tr("S&elect All files in the Playlist\tCtrl+A"));
    add(playlist_, kClearPlaylist, tr("Clear Pla&ylist\tCtrl+Del"));
    playlist_->addSeparator();
    fillCommandMenu(playlist_);
    playlist_->addSeparator();
    add(playlist_, kMoveUp, tr("Move Selected Item &Up the List\tCtrl+Up"));
    add(playlist_, kMoveDown, tr("Move Selected Item &Down the List\tCtrl+Down"));
    playlist_->addSeparator();
    add(playlist_, kSavePlaylist, tr("&Save Playlist..."));
    add(playlist_, kLoadPlaylist, tr("&Load Playlist..."));
    playlist_->addSeparator();
    // Checkable, so setChecked() with this id can show the current state as a tick.
    add(playlist_, kLoopPlaylist, tr("Loo&p Playlist\tCtrl+L"))->setCheckable(true);

    QMenu* help = bar->addMenu(tr("&Help"));
    add(help, kHelpContents, tr("&Help Contents\tF1"));
    help->addSeparator();
    add(help, kVersionCheck, tr("Check for Software Version Update..."));
    help->addSeparator();
    add(help, kAbout, tr("About"));
}

void CommandActions::fillToolBar(QToolBar* bar) {
    // The toolbar's counterpart of add(): same id, handler and map, but with an icon and a tool
    // tip, and the action belongs to the toolbar. Options, for example, has three actions once
    // both bars are filled: File, View and toolbar.
    auto button = [this, bar](int id, const QString& text, const QIcon& icon, const QString& tip) {
        auto* action = new QAction(icon, text, bar);
        action->setData(id);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, id] { handler_(id); });
        byId_.emplace(id, action);
        bar->addAction(action);
        return action;
    };
    // The whole Load button drops the Load menu down.
    auto* loadButton = new QToolButton(bar);
    loadButton->setText(tr("Load"));
    loadButton->setIcon(icons::load());
    loadButton->setToolTip(tr("Load Announcements and/or Music"));
    // The button only refers to the menu, which still belongs to the File menu; an entry disabled
    // there is disabled here too.
    loadButton->setMenu(load_);
    loadButton->setPopupMode(QToolButton::InstantPopup);
    loadButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // This button has no action of its own and is not in the map. setEnabled(kLoadCdTrack, false)
    // therefore greys the menu entry and leaves the button usable; the id is only readable as a
    // property.
    loadButton->setProperty("command", kLoadCdTrack);
    bar->addWidget(loadButton);
    bar->addSeparator();
    button(kAnnouncementControl, tr("Ann. Control"), icons::annControl(),
           tr("Open the Announcement Control window"));
    button(kMusicControl, tr("Music Control"), icons::musicControl(),
           tr("Open the Music Control window"));
    bar->addSeparator();
    button(kOptions, tr("Options"), icons::options(), tr("Open the KAV Options window"));
    bar->addSeparator();
    button(kCloseWindow, tr("Close"), icons::closeWindow(),
           tr("Minimize the KAV window to the System Tray"));
    button(kHelpContents, tr("Help"), icons::help(), tr("Open the Help Documentation"));
}

// Equal keys keep their order of insertion, so the actions come in the order they were made. An
// unknown id gives an empty list, which makes setEnabled() and setChecked() do nothing.
QList<QAction*> CommandActions::actions(int id) const {
    QList<QAction*> out;
    auto [a, b] = byId_.equal_range(id);
    for (auto it = a; it != b; ++it) out.push_back(it->second);
    return out;
}

void CommandActions::setEnabled(int id, bool on) {
    for (QAction* a : actions(id)) a->setEnabled(on);
}

void CommandActions::setChecked(int id, bool on) {
    for (QAction* a : actions(id)) {
        // Entries that are not checkable are passed over. setChecked() does not emit triggered, so
        // bringing a tick up to date does not run the command again.
        if (a->isCheckable()) a->setChecked(on);
    }
}

} // namespace kav
