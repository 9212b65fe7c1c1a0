#pragma once
// The automatic start of the player: the log-on entries (an XDG autostart entry for every
// user or for this user, "KAVRun.desktop", starting "kav -logon") and the service (the
// unit KAVService, enabled at boot). They always start the default player.
#include "system/ServiceUnit.h"
#include "system/SystemFolders.h"

#include <functional>
#include <string>

namespace kav {

enum class ServiceChange {
    done,       // installed or removed as asked (or already so)
    notAllowed, // this process may not change the system's units; nothing was changed
};

class StartEntries {
public:
    StartEntries(SystemFolders folders, ServiceUnitSettings unit);

    // Told after units were written or removed (the real system reloads its manager).
    void setUnitsChanged(std::function<void()> changed) { unitsChanged_ = std::move(changed); }

    // The service is enabled at boot.
    bool isServiceInstalled() const;
    // Writes the unit where the system has none of that name, and enables it.
    ServiceChange installService();
    // Disables the unit and removes the unit file this system wrote.
    ServiceChange removeService();

    bool hasRunValue(bool machine) const;
    bool setRunValue(bool machine);
    bool deleteRunValue(bool machine);

    // An extra player's own entries, "KAVRun-<name>" and "KAVService-<name>", which this
    // system never makes but removes with the player.
    void removePlayerEntries(const std::string& name);

    const SystemFolders& folders() const { return folders_; }
    std::string unitFile(const std::string& playerName = "") const;
    std::string runEntryFile(bool machine, const std::string& playerName = "") const;

private:
    ServiceChange removeUnit(const std::string& playerName);

    SystemFolders folders_;
    ServiceUnitSettings unit_;
    std::function<void()> unitsChanged_;
};

// A system account or group name the unit may carry: [a-z_][a-z0-9_-]*, at most 32.
bool isValidAccountName(const std::string& name);

} // namespace kav
