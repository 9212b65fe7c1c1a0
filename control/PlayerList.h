#pragma once
// The list of extra players: values `Count` and `Player1` .. `Player<Count>` of section
// "XPlayers" in the default player's machine registry branch. Names compare without
// regard to case.
#include "core/Registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The branch that holds the list of the players under `dataRoot`: the default player's
// machine branch beside it (<dataRoot>/../registry/KAV.ini).
RegistryBranch playerListBranch(std::string_view dataRoot);

// `Count`; 0 when missing or not a number.
int playerCount(const RegistryBranch& list);
bool setPlayerCount(const RegistryBranch& list, int count);
// `Player<index>`, "" when missing.
std::string playerName(const RegistryBranch& list, int index);
bool setPlayerName(const RegistryBranch& list, int index, std::string_view name);
// Deletes `Player<index>`.
bool deletePlayerName(const RegistryBranch& list, int index);

// Whether a non-empty `name` is one of Player1 .. Player<Count>.
bool isPlayerListed(const RegistryBranch& list, std::string_view name);
// The listed spelling of `name` (the first match), or nothing.
std::optional<std::string> listedPlayerName(const RegistryBranch& list, std::string_view name);
// Appends `name` as Player<Count + 1> and raises Count.
bool appendPlayer(const RegistryBranch& list, std::string_view name);

} // namespace kav
