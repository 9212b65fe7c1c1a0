#pragma once
// The start sequence's real surroundings: the start guard as a lock file and the instance
// sockets in the runtime folder of the data root, the detached "-block" relaunch, and a
// player run on a run loop (a LoopDispatcher unless told otherwise) with its socket server
// until the player ends the loop.
#include "control/CommandTarget.h"
#include "control/ProgramEntry.h"
#include "core/RunLoop.h"
#include "platform/RunLock.h"
#include "platform/RuntimeDir.h"

#include <functional>
#include <memory>
#include <string>

namespace kav {

// Builds the player for a start on `loop`, the loop it runs on. The player ends the
// program by calling `loop.quit()` once its end sequence is done; remote command 3
// (kRemoteExit) must end it, as SIGINT and SIGTERM are turned into that command. Returns
// null, with a line in `error`, when the player cannot be built.
using PlayerFactory = std::function<std::unique_ptr<CommandTarget>(
    const PlayerStart& start, RunLoop& loop, std::string& error)>;
// Builds the loop a start's player runs on (a window's start may want the GUI's).
using RunLoopFactory = std::function<std::unique_ptr<RunLoop>(const PlayerStart& start)>;

// A RunLoopFactory: a LoopDispatcher for every start.
std::unique_ptr<RunLoop> makeLoopDispatcher(const PlayerStart& start);

class ProgramEntryHost final : public EntryHost {
public:
    // `dataRoot` decides the runtime folder (normally kav::dataRoot()). Without `loops`
    // the player runs on a LoopDispatcher.
    ProgramEntryHost(std::string dataRoot, PlayerFactory factory, RunLoopFactory loops = {});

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
    RunLoopFactory loops_;
    platform::RuntimeDir runtime_;
    platform::RunLock guard_;
};

} // namespace kav
