#pragma once
// The sound mixer program of the options (`soundcontrolpanel`): started as an argument
// vector, never through a shell, so the setting cannot run anything but that program.
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class ControllerView;

// The words of the setting, split at spaces and tabs; empty words are dropped.
std::vector<std::string> soundControlPanelCommand(std::string_view setting);

// Starts the program of `command` (the setting's text) found on PATH, or at the path
// given, and does not wait for it. A missing or unstartable program is reported to the
// user; false then.
bool openSoundControlPanel(std::string_view command, ControllerView& view);

} // namespace kav
