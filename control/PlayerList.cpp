#include "control/PlayerList.h"

#include "core/Ini.h"
#include "core/Text.h"

#include <algorithm>
#include <filesystem>

namespace kav {
namespace {

constexpr std::string_view kPlayers = "XPlayers";

std::string valueName(int index) { return "Player" + std::to_string(index); }

} // namespace

RegistryBranch playerListBranch(std::string_view dataRoot) {
    std::filesystem::path root(dataRoot);
    // With "/srv/kav/" the parent_path() below would only strip the slash and put the registry
    // inside the data root; cut to "/srv/kav" first, it gives /srv/registry.
    if (!root.has_filename()) root = root.parent_path(); // a trailing "/"
    return {(root.parent_path() / "registry" / (registryAppName("") + ".ini")).string(), true};
}

int playerCount(const RegistryBranch& list) {
    return std::max(0, regGetInt(list, kPlayers, "Count", 0));
}

bool setPlayerCount(const RegistryBranch& list, int count) {
    return regSetString(list, kPlayers, "Count", std::to_string(count));
}

std::string playerName(const RegistryBranch& list, int index) {
    return regGetString(list, kPlayers, valueName(index), "");
}

bool setPlayerName(const RegistryBranch& list, int index, std::string_view name) {
    return regSetString(list, kPlayers, valueName(index), name);
}

bool deletePlayerName(const RegistryBranch& list, int index) {
    return iniDeleteKey(list.file, kPlayers, valueName(index));
}

std::optional<std::string> listedPlayerName(const RegistryBranch& list, std::string_view name) {
    // A missing slot reads as "", so an empty name would match it.
    if (name.empty()) return std::nullopt;
    const int count = playerCount(list);
    for (int i = 1; i <= count; ++i) {
        std::string listed = playerName(list, i);
        if (equalsNoCase(listed, name)) return listed;
    }
    return std::nullopt;
}

bool isPlayerListed(const RegistryBranch& list, std::string_view name) {
    return listedPlayerName(list, name).has_value();
}

bool appendPlayer(const RegistryBranch& list, std::string_view name) {
    const int n = playerCount(list) + 1;
    // Name first: if raising Count fails, the new slot stays outside the lookups.
    return setPlayerName(list, n, name) && setPlayerCount(list, n);
}

} // namespace kav
