#pragma once
// "Restart Player", asked after OK of Options while an output plays: some settings take
// effect only when the outputs open again.
#include <string_view>

namespace kav {

class PlayerController;

inline constexpr std::string_view kRestartPlayerText =
    "Do you want to restart the player now?\n\rSome settings changes only take effect when the "
    "player is restarted.\n\nNote: this will NOT restart the KAV software, it ONLY restarts the "
    "player.";

enum class RestartChoice { now, nextBreak, none };

// The question is asked only while an output plays.
bool restartQuestionDue(const PlayerController& player);
// Now: the outputs close and open again with the new settings. At the next break: the
// playlist command "-- KAV Player Will Restart at This Point" goes to the top.
void restartPlayer(PlayerController& player, RestartChoice choice);

} // namespace kav
