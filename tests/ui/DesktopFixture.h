/*
 * Prepares a temporary data root in the constructor, so a test can write items and settings first
 * and then call startAt() to build the simulated player, window and tray over them. The accessors
 * for these dereference pointers that startAt() sets and stop() clears, so they may be used only
 * between the two calls. After acting on the player, a test calls settle() so that posted work and
 * Qt events have run before it checks results. TZ is process-wide and stays UTC0 while a fixture
 * lives.
 */
#pragma once
// A desktop player on a virtual clock for the UI tests: the simulator's controller behind
// the Qt view, with the main window and the tray icon, in a temporary data root.
#include "control/PlayerController.h"
#include "control/SimulatedPlayer.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"
#include "tests/core/TempFolder.h"
#include "tests/playback/EngineTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QtView.h"
#include "ui/tray/TrayIcon.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kav::test {

class DesktopFixture {
public:
    DesktopFixture() {
        const char* zone = std::getenv("TZ");
        // Copied because the setenv() below may invalidate the pointer that getenv() returned.
        if (zone) oldZone_ = zone;
        hadZone_ = zone != nullptr;
        ::setenv("TZ", "UTC0", 1);
        std::filesystem::create_directories(root_ + "/Music");
        std::filesystem::create_directories(root_ + "/Announcements");
        iniSetBool(settings(), setting::kSettings, "sequence", false);
        iniSetBool(settings(), setting::kSettings, "autoselectmusic", false);
    }
    ~DesktopFixture() {
        // Runs first, so the player and window go down while TZ is still UTC0.
        stop();
        if (hadZone_)
            ::setenv("TZ", oldZone_.c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;

    const std::string& root() const { return root_; }
    std::string settings() const { return root_ + "/settings.ini"; }
    std::string folder(bool music) const { return root_ + (music ? "/Music" : "/Announcements"); }
    std::string item(bool music, const std::string& name, double seconds) {
        const std::string record = folder(music) + "/" + name + ".raf";
        setItemAudioType(record, kAudioWav);
        // The length is in frames, not samples: 3.0 seconds gives 132300 frames of two channels
        // each.
        writeWav(itemAudioPath(record), 44100, 2, int64_t(seconds * 44100), constant(1600, 1600));
        return record;
    }
    std::string music(const std::string& name, double seconds) { return item(true, name, seconds); }
    std::string announcement(const std::string& name, double seconds, int order = 0) {
        const std::string record = item(false, name, seconds);
        setAnnOrder(record, order);
        return record;
    }

    // Builds the player and its window and starts them at a local (UTC) time.
    void startAt(const char* when, std::vector<std::string> argv = {"kav"}) {
        installAudioServices();
        platform::LocalFields f;
        std::sscanf(when, "%d-%d-%d %d:%d:%d", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                    &f.second);
        SimulationOptions o;
        o.dataRoot = root_;
        // Seconds become milliseconds; a time that cannot be converted starts the clock at 0.
        o.startMs = platform::localMoment(f).value_or(0) * 1000;
        o.view = &view_;
        sim_ = std::make_unique<SimulatedPlayer>(o);
        MainWindowHooks hooks;
        hooks.programFolder = root_ + "/program";
        window_ = std::make_unique<MainWindow>(sim_->controller(), std::move(hooks));
        tray_ = std::make_unique<TrayIcon>([this](int id) { window_->runCommand(id); });
        // Attached before start(), so the view has its widgets when the player begins to run.
        view_.attach(window_.get(), tray_.get());
        sim_->start(argv);
        settle();
    }
    void stop() {
        if (!sim_) return;
        sim_->finish();
        // The view lets go of the window and tray before they are destroyed; sim_ goes last
        // because the window was built on its controller.
        view_.detach();
        window_.reset();
        tray_.reset();
        sim_.reset();
    }
    // Posted tasks and due timers of the player, then the Qt events.
    void settle() {
        sim_->settle();
        // Qt handlers may post new work to the player, which the second settle() picks up.
        QApplication::processEvents();
        sim_->settle();
    }

    SimulatedPlayer& sim() { return *sim_; }
    PlayerController& player() { return sim_->controller(); }
    MainWindow& window() { return *window_; }
    TrayIcon& tray() { return *tray_; }
    QtView& view() { return view_; }

private:
    // Declaration order matters: root_ is built from temp_, and view_ outlives sim_, which is
    // given its address.
    TempFolder temp_{"ui"};
    std::string root_ = temp_.file("KAV");
    QtView view_;
    std::unique_ptr<SimulatedPlayer> sim_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TrayIcon> tray_;
    bool hadZone_ = false;
    std::string oldZone_;
};

} // namespace kav::test
