#pragma once
// The start sequence's real surroundings: the start guard as a lock file and the instance
// sockets in the runtime folder of the data root, the detached "-block" relaunch, and a
// player run on a LoopDispatcher with its socket server until the player ends the loop.
#include "control/CommandTarget.h"
#include "control/ProgramEntry.h"
#include "core/LoopDispatcher.h"
#include "platform/RunLock.h"
#include "platform/RuntimeDir.h"

#include <functional>
#include <memory>
#include <string>

namespace kav {

// Builds the player for a start. The player ends the program by calling
// `dispatcher.quit()` once its end sequence is done; remote command 3 (kRemoteExit) must
// end it, as SIGINT and SIGTERM are turned into that command. Returns null, with a line
// in `error`, when the player cannot be built.
using PlayerFactory = std::function<std::unique_ptr<CommandTarget>(
    const PlayerStart& start, LoopDispatcher& dispatcher, std::string& error)>;

class ProgramEntryHost final : public EntryHost {
public:
    // `dataRoot` decides the runtime folder (normally kav::dataRoot()).
    ProgramEntryHost(std::string dataRoot, PlayerFactory factory);

    bool takeGuard() override;
    void releaseGuard() override;
    std::string listedInstanceName(const std::string& name) override;
    InstanceAnswer handOver(const std::string& instanceName,
                            std::span<const std::string> argv) override;
    bool relaunch(const std::vector<std::string>& argv) override;
    void waitBeforeLogonRetry() override;
    bool displayPresent() override;
    int runPlayer(const PlayerStart& start, const std::vector<std::string>& argv) override;
    void reportError(std::string_view line) override;
    void print(std::string_view text) override;

    // A running copy that takes the connection but not the command line within this time
    // is given up on (the guard would otherwise hold every later start).
    static constexpr int kHandoverTimeoutMs = 120000;
    static constexpr int kLogonRetryMs = 10000;

private:
    std::string dataRoot_;
    PlayerFactory factory_;
    platform::RuntimeDir runtime_;
    platform::RunLock guard_;
};

} // namespace kav
