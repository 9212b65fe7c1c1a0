#pragma once
// The player of a real process without a window (the service, or no display): the real
// clock, the run loop of the program entry, the sound back end named by $KAV_AUDIO
// or the `audiooutput` setting (ALSA by default), the headless view, and systemd for the
// weekly computer restart. The program ends by quitting the loop once the controller's
// end sequence has run.
#include "control/CommandTarget.h"
#include "control/HeadlessView.h"
#include "control/PlayerController.h"
#include "control/PlayerPackLoader.h"
#include "control/ProgramEntry.h"
#include "control/SystemdHealth.h"
#include "core/RunLoop.h"
#include "platform/SystemRestart.h"

#include <memory>
#include <string>

namespace kav {

class HeadlessPlayer final : public CommandTarget {
public:
    // Builds the player and runs its start sequence; `dataRoot` empty means dataRoot().
    // Check ok() afterwards.
    HeadlessPlayer(const PlayerStart& start, RunLoop& loop, std::string dataRoot = {});
    ~HeadlessPlayer() override;

    bool ok() const { return controller_ != nullptr; }
    const std::string& error() const { return error_; }
    PlayerController& controller() { return *controller_; }

    int32_t onCommandLine(const std::vector<std::string>& argv) override;
    int32_t onHandover(const std::vector<std::string>& argv) override;
    int32_t onRemoteCommand(int code, const std::optional<std::string>& name) override;
    std::string onStatusRequest() override;

private:
    RunLoop& loop_;
    HeadlessView view_;
    platform::SystemdRestart restart_;
    std::unique_ptr<platform::PcmDeviceBackend> backend_;
    // Told by the controller, so made before it and gone after it.
    std::unique_ptr<SystemdHealth> health_;
    std::unique_ptr<PlayerController> controller_;
    // After the controller: it goes first.
    std::unique_ptr<PlayerPackLoader> packs_;
    std::string error_;
};

// A PlayerFactory for ProgramEntryHost: a HeadlessPlayer under the real data root.
std::unique_ptr<CommandTarget> makeHeadlessPlayer(const PlayerStart& start, RunLoop& loop,
                                                  std::string& error);

} // namespace kav
