#include "control/ProgramEntryHost.h"

#include "control/InstanceChannel.h"
#include "control/InstanceClient.h"
#include "control/InstanceServer.h"
#include "control/PlayerList.h"
#include "core/Clock.h"
#include "core/InstancePaths.h"
#include "core/LoopDispatcher.h"
#include "platform/ProcessEndSignals.h"
#include "platform/ProcessStart.h"
#include "playback/Logs.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace kav {
namespace {

// Lines of the socket server go to the System Log of the instance the player serves.
class InstanceSystemLog final : public LogSink {
public:
    void systemLog(std::string_view text) override {
        const std::string logs = instancePaths().logsFolder;
        // The folder is looked up for each line; while it is empty the line is dropped.
        if (!logs.empty()) writeSystemLog(logs, realClock(), "", text);
    }
};

} // namespace

std::unique_ptr<RunLoop> makeLoopDispatcher(const PlayerStart&) {
    return std::make_unique<LoopDispatcher>();
}

ProgramEntryHost::ProgramEntryHost(std::string dataRoot, PlayerFactory factory,
                                   RunLoopFactory loops)
    : dataRoot_(std::move(dataRoot)), factory_(std::move(factory)),
      loops_(loops ? std::move(loops) : RunLoopFactory(makeLoopDispatcher)) {}

bool ProgramEntryHost::takeGuard() {
    // Folder and lock file stay from an earlier call, so taking the guard again only repeats the
    // acquire.
    if (!runtime_.ok()) {
        runtime_ = platform::prepareRuntimeDir(dataRoot_, kRuntimeLongestFileName);
        if (!runtime_.ok()) {
            reportError(runtime_.error);
            return false;
        }
    }
    if (!guard_.isOpen()) {
        const std::string path = startGuardPath(runtime_.path);
        guard_ = platform::RunLock::open(path);
        if (!guard_.isOpen()) {
            reportError("cannot open the start lock " + path + ": " +
                        std::strerror(guard_.lastError()));
            return false;
        }
    }
    if (!guard_.acquire()) {
        reportError(std::string("cannot take the start lock: ") +
                    std::strerror(guard_.lastError()));
        return false;
    }
    return true;
}

void ProgramEntryHost::releaseGuard() {
    guard_.release();
}

std::string ProgramEntryHost::listedInstanceName(const std::string& name) {
    return listedPlayerName(playerListBranch(dataRoot_), name).value_or(name);
}

InstanceAnswer ProgramEntryHost::handOver(const std::string& instanceName,
                                          std::span<const std::string> argv) {
    return handOverCommandLine(instanceSocketPath(runtime_.path, instanceName), argv,
                               kHandoverTimeoutMs);
}

bool ProgramEntryHost::relaunch(const std::vector<std::string>& argv) {
    return platform::startDetached(platform::ownProgramPath(), argv);
}

void ProgramEntryHost::waitBeforeLogonRetry() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLogonRetryMs));
}

bool ProgramEntryHost::displayPresent() {
    return kav::displayPresent();
}

void ProgramEntryHost::reportError(std::string_view line) {
    // The view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "kav: %.*s\n", int(line.size()), line.data());
}

void ProgramEntryHost::print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int ProgramEntryHost::runPlayer(const PlayerStart& start, const std::vector<std::string>& argv) {
    const std::unique_ptr<RunLoop> ownLoop = loops_(start);
    if (!ownLoop) {
        reportError("the player's event loop could not be made");
        return 1;
    }
    RunLoop& loop = *ownLoop;
    std::string error;
    std::unique_ptr<CommandTarget> player = factory_ ? factory_(start, loop, error) : nullptr;
    if (!player) {
        reportError(error.empty() ? "the player could not be started" : error);
        return 1;
    }
    InstanceSystemLog log;
    InstanceServer server(loop, *player, &log);
    if (!server.start(instanceSocketPath(runtime_.path, start.instanceName))) {
        reportError(server.error());
        return 1;
    }
    platform::ProcessEndSignals signals;
    CommandTarget* target = player.get();
    signals.start([&loop, target](int) {
        loop.post([target] { target->onRemoteCommand(kRemoteExit, std::nullopt); });
    });
    // A file that fails is told here as a second copy would tell it; the player plays on.
    const int32_t result = player->onCommandLine(argv);
    releaseGuard();
    if (const std::string problem = fileProblemText(result, argv); !problem.empty())
        reportError(problem);
    loop.run();
    signals.stop();
    server.stop();
    player.reset();
    return 0;
}

} // namespace kav
