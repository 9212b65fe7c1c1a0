/*
 * Assembles the desktop player and takes it apart again: sound output, controller, windows, tray
 * icon and hot keys. The parts refer to one another, so the constructor creates and links them in
 * a fixed order and starts the controller only when all are in place. While running, tray commands
 * go to the main window, and outside requests go straight to the controller. The controller's end
 * handler only hides things and quits the loop; the destructor does the actual release.
 */
#include "ui/main/DesktopPlayer.h"

#include "control/CommandIds.h"
#include "delivery/Plugins.h"
#include "ui/create/CreateContext.h"
#include "ui/create/LoadCdTracksDialog.h"
#include "ui/create/PlayControlDialog.h"
#include "ui/create/RecordDialog.h"
#include "ui/toolkit/ProgressDialog.h"
#include "ui/toolkit/QtPluginPrompt.h"

#include "audio/output/OutputDevices.h"
#include "control/PlayerController.h"
#include "core/Ini.h"
#include "core/InstancePaths.h"
#include "core/RunLoop.h"
#include "core/SettingKeys.h"
#include "platform/ProcessStart.h"
#include "playback/LogWriter.h"
#include "ui/control/LibraryWindows.h"
#include "ui/flash/FlashWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/X11HotKeys.h"
#include "ui/tray/TrayIcon.h"

#include <filesystem>

namespace kav {

// On failure it returns early with error_ set and controller_ still null, which is what ok()
// tests. The paths come first because the choice of sound output is read from the instance's
// settings file.
DesktopPlayer::DesktopPlayer(const PlayerStart& start, RunLoop& loop, std::string dataRoot,
                             std::unique_ptr<platform::PcmDeviceBackend> backend)
    : loop_(loop), backend_(std::move(backend)) {
    // Noted before the empty root is replaced; only a player on the default root publishes its
    // instance.
    const bool realRoot = dataRoot.empty();
    if (realRoot) dataRoot = kav::dataRoot();
    InstancePaths paths;
    if (!resolveInstancePaths(start.instanceName, dataRoot, paths)) {
        error_ = "bad player name '" + start.instanceName + "'";
        return;
    }
    // A back end passed in by the caller is used as it is, and the setting is not read.
    if (!backend_) {
        // The back end is chosen once per process, by the settings of the instance started.
        LogWriter log(paths.logsFolder, realClock());
        backend_ = openOutputBackend(readKey(paths.settingsFile, setting::audioOutput), &log);
    }
    if (!backend_) {
        error_ = "no sound output back end";
        return;
    }

    // The engine hands the text over on its own thread; the window shows it on this one.
    flashText_ =
        std::make_unique<FlashScreenText>([this, alive = std::weak_ptr<DesktopPlayer*>(alive_)] {
            // The posted task holds only the weak pointer, not `this`, so one still queued when
            // the player is destroyed finds nothing to lock and does nothing. The window is tested
            // too, as it is created after this callback.
            loop_.post([alive] {
                if (auto self = alive.lock(); self && (*self)->flashWindow_)
                    (*self)->flashWindow_->showFlash();
            });
        });

    ControllerSetup setup;
    setup.dataRoot = dataRoot;
    setup.instanceName = start.instanceName;
    setup.serviceMode = start.serviceMode;
    setup.publishInstance = realRoot;
    setup.screenFlash = flashText_.get();
    // The controller needs the view and the window needs the controller, so the view is passed now
    // and gets its window and tray icon from attach() below, before start().
    controller_ = std::make_unique<PlayerController>(std::move(setup), realClock(), loop_,
                                                     *backend_, view_, &restart_);
    packs_ = std::make_unique<PlayerPackLoader>(*controller_);
    // The file name is asked for at each paint, not stored, so the flash screen follows the
    // controller's current settings file.
    flashWindow_ =
        std::make_unique<FlashWindow>(*flashText_, [this] { return controller_->settingsFile(); });

    MainWindowHooks hooks;
    // Options may have switched the hot keys on or off, so they are set up again once the options
    // are applied.
    hooks.optionsApplied = [this] { registerHotKeys(); };
    hooks.programFolder = std::filesystem::path(platform::ownProgramPath()).parent_path().string();
    window_ = std::make_unique<MainWindow>(*controller_, std::move(hooks));
    // The library windows' Play previews on the same back end.
    libraryWindowSetup().previewBackend = backend_.get();
    setLibraryWindowHooks();
    tray_ = std::make_unique<TrayIcon>([this](int id) { window_->runCommand(id); });
    view_.attach(window_.get(), tray_.get());
    hotKeyActions_ = std::make_unique<HotKeyActions>(loop_, *window_);
    hotKeys_ = std::make_unique<X11HotKeys>(
        *hotKeyActions_, [this](std::string_view line) { controller_->systemLog(line); });

    // Runs while the controller is still at work, so nothing is destroyed here; the objects stay
    // until the destructor.
    controller_->setEndHandler([this] {
        hotKeys_->setEnabled(false);
        window_->hide();
        flashWindow_->hide();
        tray_->remove();
        loop_.quit();
    });
    // The window stays hidden until the command line has been handled.
    tray_->add();
    // From here the end handler may run, and it uses the window, flash screen, tray icon and hot
    // keys, so all of them must exist by now.
    controller_->start();
    window_->refreshPlaylist();
    registerHotKeys();
}

// Fills the shared hooks through which the library windows reach this player. Most of them capture
// `this` and must not outlive it.
void DesktopPlayer::setLibraryWindowHooks() {
    using Step = LibraryWindowHooks::PreviewStep;
    using Take = LibraryOperations::RecordingTake;
    LibraryWindowHooks& h = libraryWindowSetup().hooks;
    h.cdTracks = [this](QWidget* owner, const std::string& folder) {
        return showLoadCdTracks(owner, *controller_, folder, {});
    };
    h.preview = [this](QWidget* owner, const std::string& record) {
        const int asked = showPlayControl(owner, *controller_, record, true, true);
        // The dialog's answer 2 means previous and 3 means next; any other value closes the
        // preview.
        return asked == 2 ? Step::previous : asked == 3 ? Step::next : Step::close;
    };
    h.makePackedFile = [this](QWidget*) { window_->runCommand(command::kMakePackedFile); };
    h.recordTake = [this](QWidget* owner, const std::string& audioPath, const std::string& name) {
        // The record lies beside the audio file: "news/jingle.wav" gives "news/jingle.raf".
        const std::string record = audioPath.substr(0, audioPath.rfind('.')) + ".raf";
        RecordItem item = recordItemOf(record);
        // Set after the record has been read, so the caller's path and name win over those stored
        // in it.
        item.audioPath = audioPath;
        item.name = name;
        RecordDialog dialog(owner, createContextOf(*controller_), item);
        const int done = dialog.run();
        Take take;
        // 0 means nothing was recorded, 2 that the take was kept and another is wanted; every
        // other result counts as kept.
        take.outcome = done == 0   ? Take::Outcome::none
                       : done == 2 ? Take::Outcome::keptAndAnother
                                   : Take::Outcome::kept;
        take.name = item.name;
        return take;
    };
    h.soundEditor = [](QWidget* owner, const std::string& audioPath) {
        PluginDescription editor;
        editor.arguments = audioPath;
        editor.programName = "Sonalto";
        editor.templateValue = "RunEdit";
        editor.component = "sonsetup";
        editor.displayName = "Sonalto";
        editor.pagePath = "sonalto/index";
        // Waiting is asked for only when there is a file to edit; with an empty path the editor is
        // just started.
        editor.wait = !audioPath.empty();
        runJob(owner, QObject::tr("Run Sonalto"), [owner, editor](JobProgress& p) {
            QtPluginPrompt prompt(owner);
            return runPlugin(editor, "Run Sonalto", p, prompt);
        });
    };
}

// Tasks still queued are cut off first and the shared hooks withdrawn, then the controller is shut
// down while the view is still attached. After that the users go before what they use: hot keys
// before their actions, packs before the controller, the flash window before its text.
DesktopPlayer::~DesktopPlayer() {
    alive_.reset();
    // Cleared only if the setup still points to this player's back end, so hooks set by another
    // player stay.
    if (libraryWindowSetup().previewBackend == backend_.get()) {
        libraryWindowSetup().previewBackend = nullptr;
        libraryWindowSetup().hooks = {};
    }
    // Construction stopped early, so there is no controller to shut down.
    if (!controller_) return;
    controller_->shutdown();
    hotKeys_.reset();
    hotKeyActions_.reset();
    view_.detach();
    packs_.reset();
    controller_.reset();
    window_.reset();
    tray_.reset();
    flashWindow_.reset();
    flashText_.reset();
}

void DesktopPlayer::registerHotKeys() {
    // start() may already have ended the controller, in which case the keys must not be switched
    // on again.
    if (!controller_ || controller_->ended()) return;
    hotKeys_->setEnabled(readKey(controller_->settingsFile(), setting::hotkeys));
    // With the hot keys go the hardware buttons and the remote folder, as the options say.
    controller_->triggers().restart();
}

int32_t DesktopPlayer::onCommandLine(const std::vector<std::string>& argv) {
    // Without a controller, requests are answered with 0, and a status request with an empty
    // string.
    return controller_ ? controller_->onCommandLine(argv) : 0;
}

int32_t DesktopPlayer::onHandover(const std::vector<std::string>& argv) {
    return controller_ ? controller_->onHandover(argv) : 0;
}

int32_t DesktopPlayer::onRemoteCommand(int code, const std::optional<std::string>& name) {
    return controller_ ? controller_->onRemoteCommand(code, name) : 0;
}

std::string DesktopPlayer::onStatusRequest() {
    return controller_ ? controller_->onStatusRequest() : std::string();
}

} // namespace kav
