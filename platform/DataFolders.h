#pragma once
// Where the machine-wide and per-user data of the program live.
#include <string>

namespace kav::platform {

// The machine-wide application data folder: $KAV_COMMON_APPDATA when set, else /var/lib
// when this process may write there or into /var/lib/Orlenfeld (the service and the
// members of its group), else $XDG_DATA_HOME, else
// ~/.local/share. Created, with its parents, when missing (failures are left to the
// callers, which find no folder).
std::string commonAppData();

// The current user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
std::string userConfigHome();

// The current user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string userDataHome();

// The current user's desktop folder: XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, else
// ~/Desktop.
std::string userDesktopFolder();

} // namespace kav::platform
