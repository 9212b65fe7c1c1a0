#pragma once
// Where the start entries, the service unit and the shortcuts of the players live. Every
// machine-wide folder is below `root` ("" for the real system), so that tests and
// packaging write into a folder of their own.
#include <string>
#include <string_view>

namespace kav {

struct SystemFolders {
    std::string root;       // prefix of the machine's folders; "" for "/"
    std::string configHome; // the user's $XDG_CONFIG_HOME
    std::string dataHome;   // the user's $XDG_DATA_HOME
    std::string desktop;    // the user's desktop folder

    // The real system and the current user.
    static SystemFolders current();
    // Everything below `root`: the user's folders too, as <root>/home/.config and so on.
    static SystemFolders under(std::string_view root);

    // Log-on start entries: for every user, and for this user only.
    std::string machineAutostart() const { return root + "/etc/xdg/autostart"; }
    std::string userAutostart() const { return configHome + "/autostart"; }
    // Units of the system's service manager, and the links that enable them at boot.
    std::string unitFolder() const { return root + "/etc/systemd/system"; }
    std::string bootWants() const { return unitFolder() + "/multi-user.target.wants"; }
    // Menu entries for every user (where this process may write) and for this user.
    std::string machineApplications() const { return root + "/usr/local/share/applications"; }
    std::string userApplications() const { return dataHome + "/applications"; }
};

} // namespace kav
