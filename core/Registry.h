#pragma once
// The instance's registry branch, kept as INI files: the machine branch in
// <Common AppData>/Orlenfeld/registry/<app>.ini and the current user's in
// <config home>/Orlenfeld/<app>.ini, one INI section per registry section. <app> is "KAV"
// for the default player and "KAV" + the instance name for an extra one. Values are text:
// integers "%d", booleans "1"/"0". Reads of a missing file or value give the default;
// writes create the folder and the file.
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

inline constexpr size_t kMaxRegistryStringChars = 259;

// "KAV" or "KAV<instanceName>".
std::string registryAppName(std::string_view instanceName);

// One registry branch: the INI file that holds it.
struct RegistryBranch {
    std::string file;
    bool shared = false; // folders made for it are opened to every user (machine branch)
};
// Under the given machine data folder (<Common AppData>) or user config folder.
RegistryBranch machineBranch(std::string_view commonAppData, std::string_view instanceName);
RegistryBranch userBranch(std::string_view configHome, std::string_view instanceName);
// The branches of the process's instance.
RegistryBranch machineBranch();
RegistryBranch userBranch();

std::string regGetString(const RegistryBranch& branch, std::string_view section,
                         std::string_view name, std::string_view defaultValue);
int32_t regGetInt(const RegistryBranch& branch, std::string_view section, std::string_view name,
                  int32_t defaultValue);
bool regGetBool(const RegistryBranch& branch, std::string_view section, std::string_view name,
                bool defaultValue);
bool regSetString(const RegistryBranch& branch, std::string_view section, std::string_view name,
                  std::string_view value);
bool regSetInt(const RegistryBranch& branch, std::string_view section, std::string_view name,
               int32_t value);
bool regSetBool(const RegistryBranch& branch, std::string_view section, std::string_view name,
                bool value);

// The same on the process's machine branch.
std::string regGetString(std::string_view section, std::string_view name,
                         std::string_view defaultValue);
int32_t regGetInt(std::string_view section, std::string_view name, int32_t defaultValue);
bool regGetBool(std::string_view section, std::string_view name, bool defaultValue);
bool regSetString(std::string_view section, std::string_view name, std::string_view value);
bool regSetInt(std::string_view section, std::string_view name, int32_t value);
bool regSetBool(std::string_view section, std::string_view name, bool value);

// Strings of the process's user branch (window positions).
std::string regGetUserString(std::string_view section, std::string_view name,
                             std::string_view defaultValue);
bool regSetUserString(std::string_view section, std::string_view name, std::string_view value);

} // namespace kav
