/*
 * Builds on the shared item list window for the music folder, adding music entries to its menu and
 * running them. addWindowMenus() and windowCommand() are tied together by the command ids, so a
 * new entry needs a line in both. The entries lead to three places: the log text dialog, the
 * moving of rows, and the music chooser behind a password.
 */
#include "ui/control/MusicControlWindow.h"

#include "control/ItemEdits.h"
#include "control/LibraryCommandIds.h"
#include "control/PasswordLock.h"
#include "control/PlayerController.h"
#include "ui/control/LibraryWindows.h"
#include "ui/control/TextFieldDialog.h"
#include "ui/toolkit/KeyCodes.h"

#include <QMenu>

namespace kav {

using namespace libcmd;

MusicControlWindow::MusicControlWindow(QWidget* owner, PlayerController& player, ItemIngest& ingest,
                                       LibraryWindowHooks hooks)
    : ItemListWindow(owner, player, ingest, LibraryKind::music, player.paths().musicFolder,
                     tr("Music Control"), "MusicWindow", std::move(hooks)) {}

// The part of each text after the tab is what the menu shows as the key, while the last argument
// is the key code, so the two have to be changed together.
void MusicControlWindow::addWindowMenus(QMenu* menu) {
    menu->addSeparator();
    addItem(menu, kMusicLogData, tr("Change Music &Log Data...\tCtrl+L"), kKeyCtrl | 'L');
    menu->addSeparator();
    addItem(menu, kMoveTrackUp, tr("Move track(s) up the list\t-"), vk::padSubtract);
    addItem(menu, kMoveTrackDown, tr("Move track(s) down the list\t+"), vk::padAdd);
    menu->addSeparator();
    addItem(menu, kMusicLibrary, tr("Add Music Trac&k to Playlist..."));
}

// True means the id belongs to this window, even if nothing came of it, as when the password is
// refused; false leaves the id to the caller.
bool MusicControlWindow::windowCommand(int id) {
    switch (id) {
    case kMusicLogData:
        logData();
        return true;
    case kMoveTrackUp:
        moveRows(true);
        return true;
    case kMoveTrackDown:
        moveRows(false);
        return true;
    case kMusicLibrary:
        // The password comes before the chooser is built. The final true says that it is opened
        // from Music Control.
        if (player().askPassword(kLockManualAddMusic)) runMusicLibrary(this, player(), true);
        return true;
    default:
        return false;
    }
}

void MusicControlWindow::logData() {
    editSelected(
        [this](const std::string& first) {
            // The field starts with the log text of a single record, even when several are written
            // afterwards. The empty label makes the dialog leave out the label widget.
            return std::make_unique<TextFieldDialog>(
                this, tr("Music Log Data"),
                tr("Whatever you write here will be written into the KAV logs when this music "
                   "track is played."),
                QString(), QString::fromStdString(musicLogField(first)));
        },
        [](const std::vector<std::string>& records, const TextFieldDialog& d) {
            applyMusicLog(records, d.text().toStdString());
        });
}

} // namespace kav
