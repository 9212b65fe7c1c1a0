/*
 * Stores typed settings in INI files named after the instance, one for the machine and one for the
 * user. The branch functions work out which file to use, and the getters and setters that take a
 * branch read or write it. The shorter overloads pass the machine branch, and the
 * regGetUserString() pair passes the user branch. Values are kept as text, so the integer and
 * boolean setters go through regSetString(), which also creates the folders.
 */
#include "core/Registry.h"

#include "core/Ini.h"
#include "core/InstancePaths.h"
#include "core/PathJoin.h"
#include "platform/DataFolders.h"
#include "platform/FolderAccess.h"
#include "platform/FileLock.h"

#include <filesystem>

namespace kav {
namespace {

std::string appFile(std::string_view folder, std::string_view instanceName) {
    // An instance name "B2" that cutInstanceName() leaves whole gives the file name KAVB2.ini.
    return joinPath(folder, registryAppName(instanceName) + ".ini");
}

// Writing creates missing keys: here the folders of the file.
void makeFolders(const std::string& file, bool shared) {
    std::filesystem::path folder = platform::folderOf(file);
    std::error_code ec;
    // Folders that already exist keep their access rights; only newly created ones are opened
    // below.
    if (std::filesystem::is_directory(folder, ec)) return;
    std::filesystem::create_directories(folder, ec);
    if (shared && !ec) {
        // The parent is opened as well, since create_directories() may have just made both levels.
        platform::openAccessForAll(folder.parent_path().string());
        platform::openAccessForAll(folder.string());
    }
}

} // namespace

std::string registryAppName(std::string_view instanceName) {
    return "KAV" + cutInstanceName(instanceName);
}

RegistryBranch machineBranch(std::string_view commonAppData, std::string_view instanceName) {
    // The true marks the file as shared, which makes makeFolders() open new folders to all users.
    return {appFile(joinPath(joinPath(commonAppData, "Orlenfeld"), "registry"), instanceName),
            true};
}

RegistryBranch userBranch(std::string_view configHome, std::string_view instanceName) {
    return {appFile(joinPath(configHome, "Orlenfeld"), instanceName), false};
}

RegistryBranch machineBranch() {
    return machineBranch(platform::commonAppData(), instancePaths().instanceName);
}

RegistryBranch userBranch() {
    return userBranch(platform::userConfigHome(), instancePaths().instanceName);
}

std::string regGetString(const RegistryBranch& b, std::string_view section, std::string_view name,
                         std::string_view defaultValue) {
    // The default replaces only a missing value. One that is present but empty comes back empty,
    // unlike in regGetInt() and regGetBool().
    auto raw = iniGetRaw(b.file, section, name);
    std::string v = raw ? std::move(*raw) : std::string(defaultValue);
    // The length limit applies to the default too.
    if (v.size() > kMaxRegistryStringChars) v.resize(kMaxRegistryStringChars);
    return v;
}

int32_t regGetInt(const RegistryBranch& b, std::string_view section, std::string_view name,
                  int32_t defaultValue) {
    auto raw = iniGetRaw(b.file, section, name);
    // An empty value counts as missing, but any other text goes to parseIniInt(), even when it is
    // not a number.
    return raw && !raw->empty() ? parseIniInt(*raw) : defaultValue;
}

bool regGetBool(const RegistryBranch& b, std::string_view section, std::string_view name,
                bool defaultValue) {
    auto raw = iniGetRaw(b.file, section, name);
    // Only the first character decides: "0" and "07" are false, while "1", "no" and "false" are
    // true.
    return raw && !raw->empty() ? raw->front() != '0' : defaultValue;
}

bool regSetString(const RegistryBranch& b, std::string_view section, std::string_view name,
                  std::string_view value) {
    // Must come before the write, which needs the folder to exist. A failure here is not reported
    // separately.
    makeFolders(b.file, b.shared);
    return iniSetString(b.file, section, name, value);
}

bool regSetInt(const RegistryBranch& b, std::string_view section, std::string_view name,
               int32_t value) {
    return regSetString(b, section, name, std::to_string(value));
}

bool regSetBool(const RegistryBranch& b, std::string_view section, std::string_view name,
                bool value) {
    return regSetString(b, section, name, value ? "1" : "0");
}

std::string regGetString(std::string_view section, std::string_view name,
                         std::string_view defaultValue) {
    return regGetString(machineBranch(), section, name, defaultValue);
}
int32_t regGetInt(std::string_view section, std::string_view name, int32_t defaultValue) {
    return regGetInt(machineBranch(), section, name, defaultValue);
}
bool regGetBool(std::string_view section, std::string_view name, bool defaultValue) {
    return regGetBool(machineBranch(), section, name, defaultValue);
}
bool regSetString(std::string_view section, std::string_view name, std::string_view value) {
    return regSetString(machineBranch(), section, name, value);
}
bool regSetInt(std::string_view section, std::string_view name, int32_t value) {
    return regSetInt(machineBranch(), section, name, value);
}
bool regSetBool(std::string_view section, std::string_view name, bool value) {
    return regSetBool(machineBranch(), section, name, value);
}

// For an integer or boolean of the user, pass userBranch() to the functions that take a branch.
std::string regGetUserString(std::string_view section, std::string_view name,
                             std::string_view defaultValue) {
    return regGetString(userBranch(), section, name, defaultValue);
}

bool regSetUserString(std::string_view section, std::string_view name, std::string_view value) {
    return regSetString(userBranch(), section, name, value);
}

} // namespace kav
