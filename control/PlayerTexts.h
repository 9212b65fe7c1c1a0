#pragma once
// The player's own texts that name the instance: notices, the window title and the
// questions of the end of the program.
#include <string>
#include <string_view>

namespace kav {

// The instance name, or "Default" for the default player.
std::string playerLabel(std::string_view instanceName);

// "Player "<label>" is on." and so on.
std::string playerOnNotice(std::string_view instanceName);
std::string playerOffNotice(std::string_view instanceName);
std::string playerSuspendedNotice(std::string_view instanceName);
std::string playerMinimizedNotice(std::string_view instanceName);

// "KAV Ambiora", or "KAV Ambiora [<name>]" for an extra player.
std::string playerWindowTitle(std::string_view instanceName);

// The question of Exit while the player is on.
std::string continuePlayingQuestion(std::string_view instanceName);
// The question of the window's close box.
inline constexpr std::string_view kContinueRunningQuestion =
    "Do you want KAV to continue running in the background";

} // namespace kav
