/*
 * Turns a requested player name into an instance and its paths: startName() or choose() settles
 * the spelling against the player list, and resolve() fills in the paths for a name. For a name
 * that cannot be one, startName() falls back to the default player while choose() returns nothing;
 * only choose() adds to the list.
 */
#include "control/InstanceSwitch.h"

#include "control/PlayerList.h"
#include "core/LogSink.h"

namespace kav {

// playerList_ is built from the member dataRoot_, since the parameter has been moved from by then;
// this needs dataRoot_ to be declared first.
InstanceSwitch::InstanceSwitch(std::string dataRoot, const std::string& playerListFile,
                               bool publish)
    : dataRoot_(std::move(dataRoot)),
      playerList_(playerListFile.empty() ? playerListBranch(dataRoot_)
                                         : RegistryBranch{playerListFile, true}),
      publish_(publish) {}

std::string InstanceSwitch::startName(std::string_view requested) const {
    std::string name = cutInstanceName(requested);
    if (!isValidInstanceName(name)) name.clear();
    if (std::optional<std::string> listed = listedPlayerName(playerList_, name)) name = *listed;
    return name;
}

std::optional<std::string> InstanceSwitch::choose(std::string_view requested, LogSink* log) {
    std::string cut = cutInstanceName(requested);
    if (!isValidInstanceName(cut)) {
        if (log) log->systemLog("ERROR: \"" + cut + "\" cannot be a player name");
        return std::nullopt;
    }
    // Names match without regard to case; the folder is the one of the listed spelling.
    if (std::optional<std::string> listed = listedPlayerName(playerList_, cut)) return listed;
    // An empty name is the default player and gets neither folders nor a list entry here.
    if (!cut.empty()) {
        createInstanceFolders(cut, dataRoot_);
        appendPlayer(playerList_, cut);
    }
    return cut;
}

bool InstanceSwitch::resolve(std::string_view name, InstancePaths& paths) const {
    if (!resolveInstancePaths(name, dataRoot_, paths)) return false;
    if (!paths.instanceName.empty()) createInstanceFolders(paths.instanceName, dataRoot_);
    // Reached only after the paths were resolved, so a failed call leaves the process's record as
    // it was.
    if (publish_) resolveInstancePaths(paths.instanceName);
    return true;
}

void InstanceSwitch::publishAgain(std::string_view name) const {
    if (publish_) resolveInstancePaths(name);
}

} // namespace kav
