/*
 * Builds user-visible sentences from an instance name, where an empty name means the default
 * player. The notices share one frame and show that player as "Default", while the window title
 * and the exit question leave the name out altogether. Nothing here keeps state; each call returns
 * a new string.
 */
#include "control/PlayerTexts.h"

namespace kav {
namespace {

// "Bar" with the tail "is on." gives: Player "Bar" is on. The tail brings its own full stop.
std::string playerNotice(std::string_view instanceName, std::string_view tail) {
    std::string text = "Player \"";
    text.append(playerLabel(instanceName)).append("\" ").append(tail);
    return text;
}

} // namespace

std::string playerLabel(std::string_view instanceName) {
    return instanceName.empty() ? std::string("Default") : std::string(instanceName);
}

std::string playerOnNotice(std::string_view instanceName) {
    return playerNotice(instanceName, "is on.");
}

std::string playerOffNotice(std::string_view instanceName) {
    return playerNotice(instanceName, "is off.");
}

std::string playerSuspendedNotice(std::string_view instanceName) {
    return playerNotice(instanceName, "is suspended.");
}

std::string playerMinimizedNotice(std::string_view instanceName) {
    return playerNotice(instanceName, "has been minimized to the system tray. Double-click the "
                                      "system tray icon to open the program again.");
}

std::string playerWindowTitle(std::string_view instanceName) {
    // Returns before the brackets are added, so an empty name cannot give "KAV Ambiora []".
    if (instanceName.empty()) return "KAV Ambiora";
    std::string title = "KAV Ambiora [";
    title.append(instanceName).append("]");
    return title;
}

std::string continuePlayingQuestion(std::string_view instanceName) {
    if (instanceName.empty()) return "Do you want KAV to continue playing in the background?";
    std::string text = "Do you want KAV [";
    text.append(instanceName).append("] to continue playing in the background?");
    return text;
}

} // namespace kav
