/*
 * Builds the library windows on the caller's stack and returns when they have closed. The
 * Announcement and Music Control calls take their ingest and hooks from one shared setup, which
 * therefore has to be filled before they are made. hooksOf copies the hooks at that moment, so a
 * later change does not reach an open window.
 */
#include "ui/control/LibraryWindows.h"

#include "control/PlayerController.h"
#include "ui/control/AnnouncementControlWindow.h"
#include "ui/control/MusicControlWindow.h"
#include "ui/control/MusicLibraryDialog.h"
#include "ui/control/PreviewDialog.h"

namespace kav {
namespace {

ItemIngest& ingestOf(LibraryWindowSetup& setup) {
    // Static, so windows without an ingest of their own share one queue that outlives them.
    static IngestJobQueue processQueue;
    return setup.ingest ? *setup.ingest : processQueue;
}

// The hooks, with the preview on the chosen device when no Play Control is hooked in.
LibraryWindowHooks hooksOf(LibraryWindowSetup& setup, PlayerController& player) {
    LibraryWindowHooks hooks = setup.hooks;
    // A preview hook from the setup wins. With neither a hook nor a backend preview stays empty,
    // and the window keeps Play disabled.
    if (!hooks.preview && setup.previewBackend) {
        platform::PcmDeviceBackend* backend = setup.previewBackend;
        hooks.preview = [backend, &player](QWidget* owner, const std::string& record) {
            static int device = 0; // the choice holds for the run
            PreviewDialog d(owner, *backend, player.dispatcher(), record, device);
            d.runModal();
            return d.step();
        };
    }
    return hooks;
}

} // namespace

LibraryWindowSetup& libraryWindowSetup() {
    static LibraryWindowSetup setup;
    return setup;
}

void runAnnouncementControl(QWidget* owner, PlayerController& player,
                            const std::vector<std::string>& sources) {
    LibraryWindowSetup& s = libraryWindowSetup();
    AnnouncementControlWindow w(owner, player, ingestOf(s), hooksOf(s, player));
    w.setSources(sources);
    w.runModelessModal();
}

void runMusicControl(QWidget* owner, PlayerController& player, ItemListWindow::Mode mode,
                     const std::vector<std::string>& sources) {
    LibraryWindowSetup& s = libraryWindowSetup();
    MusicControlWindow w(owner, player, ingestOf(s), hooksOf(s, player));
    w.setMode(mode);
    w.setSources(sources);
    w.runModelessModal();
    player.wakeScheduler();
}

void runMusicLibrary(QWidget* owner, PlayerController& player, bool fromMusicControl) {
    // Left empty when the call comes from Music Control, so that no second Music Control window is
    // started from inside the first.
    std::function<void(int)> open;
    if (!fromMusicControl) {
        open = [owner, &player](int button) {
            const ItemListWindow::Mode mode =
                button == MusicLibraryDialog::kNewFiles      ? ItemListWindow::Mode::addFiles
                : button == MusicLibraryDialog::kNewCdTracks ? ItemListWindow::Mode::cd
                                                             : ItemListWindow::Mode::normal;
            runMusicControl(owner, player, mode);
        };
    }
    MusicLibraryDialog d(owner, player, std::move(open));
    d.runModal();
}

} // namespace kav
