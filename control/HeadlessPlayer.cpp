/*
 * Builds a player without a window and passes outside commands on to its controller. The
 * constructor resolves the instance's paths, opens the sound back end, makes the controller and
 * pack loader, and starts the controller last. A failure on the way leaves controller_ null and a
 * reason in error_, which is what ok() and the factory check.
 */
#include "control/HeadlessPlayer.h"

#include "audio/output/OutputDevices.h"
#include "core/Ini.h"
#include "core/InstancePaths.h"
#include "core/SettingKeys.h"
#include "platform/ServiceNotify.h"
#include "playback/LogWriter.h"

namespace kav {

HeadlessPlayer::HeadlessPlayer(const PlayerStart& start, RunLoop& loop, std::string dataRoot)
    : loop_(loop) {
    // Remembered before dataRoot is filled in, because only an instance under the default root is
    // published.
    const bool realRoot = dataRoot.empty();
    if (realRoot) dataRoot = kav::dataRoot();
    InstancePaths paths;
    if (!resolveInstancePaths(start.instanceName, dataRoot, paths)) {
        error_ = "bad player name '" + start.instanceName + "'";
        return;
    }
    // The back end is chosen once per process, by the settings of the instance started.
    LogWriter log(paths.logsFolder, realClock());
    // The settings file is known only once the paths are resolved, so the back end can't be opened
    // earlier.
    backend_ = openOutputBackend(
        readKey(paths.settingsFile, setting::audioOutput), &log);
    if (!backend_) {
        error_ = "no sound output back end";
        return;
    }
    ControllerSetup setup;
    setup.dataRoot = dataRoot;
    setup.instanceName = start.instanceName;
    setup.serviceMode = start.serviceMode;
    setup.publishInstance = realRoot;
    // Started by the service manager as a unit that listens for it.
    if (platform::ServiceNotify::wanted()) {
        health_ = std::make_unique<SystemdHealth>();
        setup.serviceHealth = health_.get();
    }
    // The controller is handed the loop, back end, view and restart by reference, so these must
    // outlive it.
    controller_ = std::make_unique<PlayerController>(std::move(setup), realClock(), loop_,
                                                     *backend_, view_, &restart_);
    packs_ = std::make_unique<PlayerPackLoader>(*controller_);
    // Set before start(), so that an end during the start sequence still finds the handler.
    controller_->setEndHandler([this] {
        // The service health is told of the stop before the loop is asked to quit.
        if (health_) health_->stopping();
        loop_.quit();
    });
    controller_->start();
}

HeadlessPlayer::~HeadlessPlayer() {
    // The pack loader was built on the controller, so it goes first; health_ and backend_ follow
    // later as members.
    packs_.reset();
    controller_.reset();
}

int32_t HeadlessPlayer::onCommandLine(const std::vector<std::string>& argv) {
    // Without a controller the answer is 0, the same value as kCommandLineRefused.
    return controller_ ? controller_->onCommandLine(argv) : 0;
}

int32_t HeadlessPlayer::onHandover(const std::vector<std::string>& argv) {
    return controller_ ? controller_->onHandover(argv) : 0;
}

int32_t HeadlessPlayer::onRemoteCommand(int code, const std::optional<std::string>& name) {
    return controller_ ? controller_->onRemoteCommand(code, name) : 0;
}

std::string HeadlessPlayer::onStatusRequest() {
    return controller_ ? controller_->onStatusRequest() : std::string();
}

std::unique_ptr<CommandTarget> makeHeadlessPlayer(const PlayerStart& start, RunLoop& loop,
                                                  std::string& error) {
    auto player = std::make_unique<HeadlessPlayer>(start, loop);
    if (!player->ok()) {
        // The text is copied out here because the failed player is destroyed on return.
        error = player->error();
        return nullptr;
    }
    return player;
}

} // namespace kav
