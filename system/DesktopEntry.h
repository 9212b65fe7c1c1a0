#pragma once
// Desktop entry files (.desktop) of the XDG menus, autostart folders and desktops: the
// Linux form of the program's shortcuts and log-on start values.
#include <span>
#include <string>
#include <vector>

namespace kav {

struct DesktopEntry {
    std::string name;              // Name=
    std::string comment;           // Comment=, left out when empty
    std::vector<std::string> exec; // the program and its arguments
    std::string icon;              // Icon=, left out when empty
    std::vector<std::string> mimeTypes;
    bool hidden = false; // NoDisplay=true: not in menus (autostart entries)
};

// The Exec= value: each argument quoted when it needs it, with the characters the
// format reserves escaped inside quotes, and "%" doubled so no field code is made.
std::string desktopExec(std::span<const std::string> argv);

// The whole file, lines ended by "\n".
std::string desktopEntryText(const DesktopEntry& entry);

} // namespace kav
