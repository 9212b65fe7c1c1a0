/*
 * Turns a player name from the command line into the socket path on which that player answers. A
 * command first lets readInstanceOption take and check the name, then gives it to playerSocket,
 * which finds the runtime folder under the data root and builds the path there. Nothing is
 * connected here, so a returned path does not prove that a player is running.
 */
#include "PlayerSocket.h"

#include "ToolCommand.h"

#include "control/InstanceChannel.h"
#include "control/PlayerList.h"
#include "core/InstancePaths.h"

namespace kav::tool {

// On entry i stands on the option; on success it stands on the name, so the caller's loop steps
// past both. 0 means go on, and another result is the exit status to return.
int readInstanceOption(std::span<const std::string_view> args, size_t& i, std::string& instance,
                       std::string_view usage) {
    if (i + 1 >= args.size()) return badUsage(usage);
    instance = cutInstanceName(args[++i]);
    if (!isValidInstanceName(instance)) return badArgument("bad player name '" + instance + "'");
    return 0;
}

std::optional<PlayerSocket> playerSocket(std::string instance, std::string& error) {
    const std::string root = dataRoot();
    // The player of an instance answers on the socket of the listed spelling.
    if (std::optional<std::string> listed = listedPlayerName(playerListBranch(root), instance))
        instance = *listed;
    PlayerSocket socket;
    socket.runtime = platform::findRuntimeDir(root, kRuntimeLongestFileName);
    // error is filled only on this path.
    if (!socket.runtime.ok()) {
        error = "no player runs for " + root + " (" + socket.runtime.error + ")";
        return std::nullopt;
    }
    socket.path = instanceSocketPath(socket.runtime.path, instance);
    return socket;
}

} // namespace kav::tool
