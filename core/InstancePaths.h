#pragma once
// Where one player instance keeps its settings, libraries, logs and output. The default
// player (empty name) lives in the data root itself; an extra player named N in
// <data root>/N. One record is the process's own (set once the instance is chosen);
// the functions that take a record or a data root let tests and tools handle several.
#include <string>
#include <string_view>

namespace kav {

inline constexpr size_t kMaxInstanceNameChars = 32;

struct InstancePaths {
    std::string instanceName; // empty for the default player
    std::string dataFolder;
    std::string settingsFile;
    std::string musicFolder;
    std::string announcementsFolder;
    std::string logsFolder;
    std::string outputFolder;
    std::string downloadFolder;
    std::string remoteFolder; // ZAZuzizur
};

// <Common AppData>/Orlenfeld/KAV, creating it and its parent (each opened to the service
// and desktop users) every time, so that removed folders come back.
std::string dataRoot();

// The first 32 characters of a name given on the command line.
std::string cutInstanceName(std::string_view name);
// Whether a (cut) name can be an instance: one folder name below the data root, so no
// "/", "\", NUL or control character, and not "." or "..". Empty is the default player.
bool isValidInstanceName(std::string_view name);

// The paths of an instance under `root`; the name is cut to 32 characters first. Creates
// no folder. False (and `out` untouched) for a name that is not valid.
bool resolveInstancePaths(std::string_view instanceName, std::string_view root,
                          InstancePaths& out);

// The process record: empty until set.
InstancePaths instancePaths();
// Resolves `instanceName` under dataRoot() into the process record; false for a name
// that is not valid (the record is then unchanged).
bool resolveInstancePaths(std::string_view instanceName);
// Re-resolves the process record's own name (bringing the data root back if removed).
bool resolveInstancePaths();
// The process record's settings file ("" before an instance is chosen).
std::string settingsFile();

// The six subfolders of a data folder.
inline constexpr std::string_view kInstanceSubfolders[] = {
    "Music", "Announcements", "Logs", "Output", "Download", "ZAZuzizur"};

// Creates <root>/name and its six subfolders; existing ones are fine.
bool createInstanceFolders(std::string_view name, std::string_view root);
bool createInstanceFolders(std::string_view name);
// Deletes the files (not subfolders) in each of the six subfolders and removes them, then
// the files of <root>/name and the folder itself. A folder that still holds a subfolder
// stays. Refused for the default player (empty name) and invalid names. True when the
// instance folder is gone.
bool deleteInstanceFolders(std::string_view name, std::string_view root);
bool deleteInstanceFolders(std::string_view name);

} // namespace kav
