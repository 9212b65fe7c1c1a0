#include "system/StartEntries.h"

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "system/DesktopEntry.h"

#include <filesystem>
#include <system_error>

namespace kav {
namespace fs = std::filesystem;
namespace {

constexpr const char* kRunName = "KAVRun";

bool writeFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    platform::FileWriteLock lock(path);
    return lock.locked() && platform::replaceFile(path, text) && platform::syncFileAndFolder(path);
}

bool removeFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

} // namespace

bool isValidAccountName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool first = (c >= 'a' && c <= 'z') || c == '_';
        if (i == 0 ? !first : !(first || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

StartEntries::StartEntries(SystemFolders folders, ServiceUnitSettings unit)
    : folders_(std::move(folders)), unit_(std::move(unit)) {}

std::string StartEntries::unitFile(const std::string& playerName) const {
    return folders_.unitFolder() + "/" + serviceUnitName(playerName);
}

std::string StartEntries::runEntryFile(bool machine, const std::string& playerName) const {
    const std::string name = std::string(kRunName) + (playerName.empty() ? "" : "-" + playerName);
    return (machine ? folders_.machineAutostart() : folders_.userAutostart()) + "/" + name +
           ".desktop";
}

bool StartEntries::isServiceInstalled() const {
    return exists(folders_.bootWants() + "/" + serviceUnitName());
}

ServiceChange StartEntries::installService() {
    if (isServiceInstalled()) return ServiceChange::done;
    // A unit the package installed is enabled as it is; otherwise this system writes one.
    std::string unitPath;
    for (const char* dir : {"/usr/lib/systemd/system", "/lib/systemd/system"}) {
        if (exists(folders_.root + dir + "/" + serviceUnitName()))
            unitPath = std::string(dir) + "/" + serviceUnitName();
    }
    const bool written = unitPath.empty();
    if (written) {
        if (!writeFile(unitFile(), serviceUnitText(unit_))) return ServiceChange::notAllowed;
        unitPath = unitFile().substr(folders_.root.size());
    }
    std::error_code ec;
    fs::create_directories(folders_.bootWants(), ec);
    // The link names the unit as the system sees it, without the root of a test.
    fs::create_symlink(unitPath, folders_.bootWants() + "/" + serviceUnitName(), ec);
    if (ec) {
        if (written) removeFile(unitFile());
        return ServiceChange::notAllowed;
    }
    if (unitsChanged_) unitsChanged_();
    return ServiceChange::done;
}

ServiceChange StartEntries::removeUnit(const std::string& playerName) {
    const std::string link = folders_.bootWants() + "/" + serviceUnitName(playerName);
    const bool had = exists(link) || exists(unitFile(playerName));
    if (!had) return ServiceChange::done;
    if (!removeFile(link) || !removeFile(unitFile(playerName))) return ServiceChange::notAllowed;
    if (unitsChanged_) unitsChanged_();
    return ServiceChange::done;
}

ServiceChange StartEntries::removeService() { return removeUnit(""); }

bool StartEntries::hasRunValue(bool machine) const { return exists(runEntryFile(machine)); }

bool StartEntries::setRunValue(bool machine) {
    DesktopEntry entry;
    entry.name = "KAV Ambiora";
    entry.comment = "Starts the player at log-on";
    entry.exec = {unit_.programPath, "-logon"};
    entry.icon = "kav-ambiora";
    entry.hidden = true;
    return writeFile(runEntryFile(machine), desktopEntryText(entry));
}

bool StartEntries::deleteRunValue(bool machine) { return removeFile(runEntryFile(machine)); }

void StartEntries::removePlayerEntries(const std::string& name) {
    if (name.empty()) return;
    removeFile(runEntryFile(true, name));
    removeFile(runEntryFile(false, name));
    removeUnit(name);
}

} // namespace kav
