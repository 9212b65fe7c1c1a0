#include "system/ServiceUnit.h"

namespace kav {
namespace {

// A word of an Exec line: quoted, with the characters the manager treats specially
// escaped ("\" and "\"", and "%" and "$" which it would expand).
std::string unitWord(const std::string& word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '%') out += '%';
        if (c == '$') out += '$';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string serviceUnitName(const std::string& playerName) {
    return std::string(kServiceName) + (playerName.empty() ? "" : "-" + playerName) + ".service";
}

std::string serviceUnitText(const ServiceUnitSettings& s) {
    std::string t;
    t += "[Unit]\n";
    t += std::string("Description=") + kServiceDisplayName + "\n";
    t += "After=sound.target network-online.target\n";
    t += "Wants=network-online.target\n\n";
    t += "[Service]\n";
    t += "Type=simple\n";
    t += "ExecStart=" + unitWord(s.programPath) + " -service\n";
    t += "User=" + s.user + "\n";
    t += "Group=" + s.group + "\n";
    t += "SupplementaryGroups=audio\n";
    // Files the player makes stay readable and writable by the group.
    t += "UMask=0002\n";
    t += "Environment=" + unitWord("KAV_COMMON_APPDATA=" + s.commonAppData) + "\n";
    t += "Restart=on-failure\n";
    t += "RestartSec=5\n";
    // The player ends within its own bounded shutdown; give it that long.
    t += "TimeoutStopSec=20\n\n";
    t += "[Install]\n";
    t += "WantedBy=multi-user.target\n";
    return t;
}

} // namespace kav
