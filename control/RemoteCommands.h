#pragma once
// The numbered remote commands of other programs (codes and results in CommandTarget.h),
// on the controller. Items are named by their display name in the instance's folders.
#include <cstdint>
#include <optional>
#include <string>

namespace kav {

class PlayerController;

// Runs remote command `code`; 0 while the player is not started or is ending, for an
// unknown code, and for a named command without a name that can be an item's.
int32_t runRemoteCommand(PlayerController& player, int code,
                         const std::optional<std::string>& name);

} // namespace kav
