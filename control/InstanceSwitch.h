#pragma once
// Which player instance runs: names are cut to 32 characters and must be folder names,
// they match the player list without regard to case (the listed spelling names the
// folder), a new one is listed and given its folders, and the chosen one's paths are
// resolved under the data root (and made the process's own for the real player).
#include "core/InstancePaths.h"
#include "core/Registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace kav {

class LogSink;

class InstanceSwitch {
public:
    // `playerListFile` empty: the list beside the data root (playerListBranch).
    // `publish`: resolve() also makes the instance the process's InstancePaths record.
    InstanceSwitch(std::string dataRoot, const std::string& playerListFile, bool publish);

    // The instance a start names: its listed spelling; "" (the default player) for a name
    // that cannot be one.
    std::string startName(std::string_view requested) const;
    // The instance "-x NAME" names, in its listed spelling; listed, with its folders, when
    // it is new. Nothing, and a line in `log` (the System Log) if given, for a name that
    // cannot be one.
    std::optional<std::string> choose(std::string_view requested, LogSink* log);
    // The paths of instance `name` (its folders made when missing); false when it has none.
    bool resolve(std::string_view name, InstancePaths& paths) const;
    // Makes `name` the process's instance again (with `publish` only).
    void publishAgain(std::string_view name) const;

private:
    std::string dataRoot_;
    RegistryBranch playerList_;
    bool publish_;
};

} // namespace kav
