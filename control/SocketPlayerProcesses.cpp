/*
 * Controls other players of the same data root from outside, as separate processes. Every question
 * and the exit request go over the socket path derived from the player's name, so no process ids
 * are kept. Without a usable runtime directory that path is empty: the player then counts as not
 * running, and ending it does nothing.
 */
#include "control/SocketPlayerProcesses.h"

#include "control/CommandTarget.h"
#include "control/InstanceChannel.h"
#include "control/InstanceClient.h"
#include "platform/ProcessStart.h"
#include "platform/RuntimeDir.h"

#include <chrono>
#include <thread>

namespace kav {
namespace {

constexpr int kAnswerMs = 1000;

} // namespace

std::string SocketPlayerProcesses::socketPath(std::string_view name) const {
    const platform::RuntimeDir runtime =
        platform::findRuntimeDir(dataRoot_, kRuntimeLongestFileName);
    return runtime.ok() ? instanceSocketPath(runtime.path, name) : std::string();
}

bool SocketPlayerProcesses::isRunning(std::string_view name) {
    const std::string path = socketPath(name);
    if (path.empty()) return false;
    const InstanceAnswer a = sendRemoteCommand(path, kRemotePresence, std::nullopt, kAnswerMs);
    // An answer alone is not enough: runRemoteCommand gives 0 for presence until the player has
    // started.
    return a.status == InstanceAnswer::Status::answered && a.result == 1;
}

void SocketPlayerProcesses::end(std::string_view name) {
    const std::string path = socketPath(name);
    if (path.empty()) return;
    sendRemoteCommand(path, kRemoteExit, std::nullopt, kAnswerMs);
    // Its folders go next: wait for it to let go of them, not a fixed while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(endWaitMs);
    // The presence query comes first in each round, so a player that is gone costs no sleep. The
    // deadline is tested between queries, so a slow last one can overrun it.
    while (isRunning(name) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool SocketPlayerProcesses::open(std::string_view name) {
    std::vector<std::string> argv{programPath_};
    if (!name.empty()) {
        // The unnamed player is opened with the program path as its only argument.
        argv.push_back("-x");
        argv.emplace_back(name);
    }
    return platform::startDetached(programPath_, argv);
}

} // namespace kav
