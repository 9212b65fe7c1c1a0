#pragma once
// The service that plays before anybody logs on: a unit of the system's service manager
// running "kav -service" as a system user of its own, whose group the desktop users share
// so that both reach the one data root.
#include <string>

namespace kav {

inline constexpr const char* kServiceName = "KAVService";
inline constexpr const char* kServiceDisplayName = "KAV Ambiora Service";

struct ServiceUnitSettings {
    std::string programPath;               // the installed kav
    std::string user = "kav";              // the service's own account
    std::string group = "kav";             // shared with the desktop users of the player
    std::string commonAppData = "/var/lib"; // the data root is <this>/Orlenfeld/KAV
};

// "KAVService.service", or "KAVService-<name>.service" for an extra player's entry.
std::string serviceUnitName(const std::string& playerName = "");

// The unit file: started at boot after the sound devices, restarted when it fails, and
// stopped by the manager's shutdown, which the player takes as its end.
std::string serviceUnitText(const ServiceUnitSettings& settings);

} // namespace kav
