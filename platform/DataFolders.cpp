#include "platform/DataFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace kav::platform {
namespace {

// An environment value that names an absolute folder (XDG ignores relative ones).
const char* absoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] == '/' ? v : nullptr;
}

std::string homeFolder() {
    if (const char* home = absoluteEnv("HOME")) return home;
    // Without a usable HOME, the user database is asked for the folder of the real user id.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/tmp";
}

std::string chosenAppData() {
    if (const char* v = std::getenv("KAV_COMMON_APPDATA"); v != nullptr && v[0] != '\0') return v;
    // The package opens /var/lib/Orlenfeld to the service's group, which desktop users
    // join, so that they reach the service's players.
    if (::access("/var/lib/Orlenfeld", W_OK) == 0 || ::access("/var/lib", W_OK) == 0)
        return "/var/lib";
    if (const char* v = absoluteEnv("XDG_DATA_HOME")) return v;
    return homeFolder() + "/.local/share";
}

} // namespace

std::string commonAppData() {
    std::string folder = chosenAppData();
    // The folders below it are made one level at a time; a fresh account or a new
    // mount point may lack the base itself.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string userConfigHome() {
    if (const char* v = absoluteEnv("XDG_CONFIG_HOME")) return v;
    return homeFolder() + "/.config";
}

std::string userDataHome() {
    if (const char* v = absoluteEnv("XDG_DATA_HOME")) return v;
    return homeFolder() + "/.local/share";
}

std::string userDesktopFolder() {
    const std::string home = homeFolder();
    // The line xdg-user-dirs writes: XDG_DESKTOP_DIR="$HOME/Desktop".
    std::ifstream dirs(userConfigHome() + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
        if (line.rfind(kKey, 0) != 0 || line.size() < kKey.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return home + "/Desktop";
}

} // namespace kav::platform
