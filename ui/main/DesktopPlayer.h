#pragma once
// The player of the desktop program: the same controller as the service, with the main
// window, the tray icon, the flash screen and the hot keys, on the Qt run loop. The
// program ends by quitting the loop once the controller's end sequence has run.
#include "control/CommandTarget.h"
#include "control/FlashScreenText.h"
#include "control/HotKeys.h"
#include "control/PlayerPackLoader.h"
#include "control/ProgramEntry.h"
#include "platform/SystemRestart.h"
#include "ui/main/QtView.h"

#include <memory>
#include <string>

namespace kav {

class FlashWindow;
class MainWindow;
class PlayerController;
class RunLoop;
class TrayIcon;
class X11HotKeys;
namespace platform {
class PcmDeviceBackend;
}

class DesktopPlayer final : public CommandTarget {
public:
    // Builds the player and its window and runs the start sequence; `dataRoot` empty
    // means dataRoot(). Check ok() afterwards. A QApplication must exist.
    DesktopPlayer(const PlayerStart& start, RunLoop& loop, std::string dataRoot = {},
                  std::unique_ptr<platform::PcmDeviceBackend> backend = nullptr);
    ~DesktopPlayer() override;

    bool ok() const { return controller_ != nullptr; }
    const std::string& error() const { return error_; }
    PlayerController& controller() { return *controller_; }
    MainWindow& window() { return *window_; }
    TrayIcon& tray() { return *tray_; }
    FlashWindow& flash() { return *flashWindow_; }
    X11HotKeys& hotKeys() { return *hotKeys_; }
    QtView& view() { return view_; }

    int32_t onCommandLine(const std::vector<std::string>& argv) override;
    int32_t onHandover(const std::vector<std::string>& argv) override;
    int32_t onRemoteCommand(int code, const std::optional<std::string>& name) override;
    std::string onStatusRequest() override;

    // Hot keys on or off by the `hotkeys` setting (at the start and after Options).
    void registerHotKeys();

private:
    // Recording, CD tracks, Play Control, the pack maker and the sound editor of the library
    // windows.
    void setLibraryWindowHooks();
    RunLoop& loop_;
    // Tasks posted by other threads run only while the player lives.
    std::shared_ptr<DesktopPlayer*> alive_ = std::make_shared<DesktopPlayer*>(this);
    QtView view_;
    platform::SystemdRestart restart_;
    std::unique_ptr<platform::PcmDeviceBackend> backend_;
    std::unique_ptr<FlashScreenText> flashText_;
    std::unique_ptr<FlashWindow> flashWindow_;
    std::unique_ptr<PlayerController> controller_;
    // After the controller: it goes first.
    std::unique_ptr<PlayerPackLoader> packs_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<HotKeyActions> hotKeyActions_;
    std::unique_ptr<X11HotKeys> hotKeys_;
    std::string error_;
};

} // namespace kav
