#pragma once
// Gathers a running player's status for `kav-tool status`, on the controller's thread.
#include "control/PlayerStatus.h"
#include "core/Clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace kav {

class PlayerController;

PlayerStatus collectPlayerStatus(PlayerController& player);

// The announcement of `folder` whose exact time comes first after `now`, valid at that
// moment, looked for over the next eight days.
struct NextExactTime {
    std::string name;
    Moment at = 0;
};
std::optional<NextExactTime> nextExactTime(std::string_view folder, Moment now);

} // namespace kav
