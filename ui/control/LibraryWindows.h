#pragma once
// Opening the library windows as the main window and the Music Library chooser open them,
// each running until it closes.
#include "ui/control/ItemListWindow.h"

namespace kav {

namespace platform {
class PcmDeviceBackend;
}

// The windows of one desktop program: the hooks the other parts give them and the ingest
// queue they add to.
struct LibraryWindowSetup {
    LibraryWindowHooks hooks;
    ItemIngest* ingest = nullptr; // null: the process's ingest job
    // The sound devices Play previews on when no Play Control is hooked in; null: none.
    platform::PcmDeviceBackend* previewBackend = nullptr;
};
LibraryWindowSetup& libraryWindowSetup();

// Announcement Control; with `sources` they are added first (Load files as announcements).
void runAnnouncementControl(QWidget* owner, PlayerController& player,
                            const std::vector<std::string>& sources = {});
void runMusicControl(QWidget* owner, PlayerController& player, ItemListWindow::Mode mode,
                     const std::vector<std::string>& sources = {});
// The Music Library chooser, with the ways on to Music Control unless it is opened from there.
void runMusicLibrary(QWidget* owner, PlayerController& player, bool fromMusicControl = false);

} // namespace kav
