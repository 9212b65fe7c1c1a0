#include "ui/control/LibraryWindows.h"

#include "control/PlayerController.h"
#include "ui/control/AnnouncementControlWindow.h"
#include "ui/control/MusicControlWindow.h"
#include "ui/control/MusicLibraryDialog.h"

namespace kav {
namespace {

ItemIngest& ingestOf(LibraryWindowSetup& setup) {
    static IngestJobQueue processQueue;
    return setup.ingest ? *setup.ingest : processQueue;
}

} // namespace

LibraryWindowSetup& libraryWindowSetup() {
    static LibraryWindowSetup setup;
    return setup;
}

void runAnnouncementControl(QWidget* owner, PlayerController& player,
                            const std::vector<std::string>& sources) {
    LibraryWindowSetup& s = libraryWindowSetup();
    AnnouncementControlWindow w(owner, player, ingestOf(s), s.hooks);
    w.setSources(sources);
    w.runModelessModal();
}

void runMusicControl(QWidget* owner, PlayerController& player, ItemListWindow::Mode mode,
                     const std::vector<std::string>& sources) {
    LibraryWindowSetup& s = libraryWindowSetup();
    MusicControlWindow w(owner, player, ingestOf(s), s.hooks);
    w.setMode(mode);
    w.setSources(sources);
    w.runModelessModal();
    player.wakeScheduler();
}

void runMusicLibrary(QWidget* owner, PlayerController& player,
                     const std::function<void()>& onChanged) {
    MusicLibraryDialog d(owner, player, [owner, &player, &onChanged](int button) {
        const ItemListWindow::Mode mode = button == MusicLibraryDialog::kNewFiles
                                              ? ItemListWindow::Mode::addFiles
                                          : button == MusicLibraryDialog::kNewCdTracks
                                              ? ItemListWindow::Mode::cd
                                              : ItemListWindow::Mode::normal;
        runMusicControl(owner, player, mode);
        if (onChanged) onChanged();
    });
    d.runModal();
}

} // namespace kav
