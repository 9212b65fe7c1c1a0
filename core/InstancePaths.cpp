/*
 * Turns an instance name into its set of folder and file paths, remembers the set in use for the
 * whole process, and creates or deletes the folders on disk. The overloads without a root use
 * dataRoot(), which also creates the root. Only the one-argument resolveInstancePaths changes the
 * shared gPaths; creating or deleting folders works on a local set, so it can serve an instance
 * other than the current one.
 */
#include "core/InstancePaths.h"

#include "core/PathJoin.h"
#include "platform/DataFolders.h"
#include "platform/FolderAccess.h"

#include <filesystem>
#include <mutex>

namespace kav {
namespace fs = std::filesystem;
namespace {

// Guards gPaths. The readers return copies, so that no caller keeps a reference into it after the
// lock is released.
std::mutex gPathsMutex;
InstancePaths gPaths;

// Creates one level only, so the parent must be there first. Errors are dropped because an
// existing folder is normal; createInstanceFolders checks the outcome itself.
void makeFolder(const std::string& path, bool openToAll) {
    std::error_code ec;
    fs::create_directory(path, ec);
    if (openToAll) platform::openAccessForAll(path);
}

// Removes the regular files and links of a folder (not subfolders), then the folder if
// that left it empty.
bool emptyAndRemove(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // Looks at the link itself: a link to a folder is removed as a link, and its target keeps
        // its contents.
        fs::file_status st = it->symlink_status(sec);
        if (!sec && !fs::is_directory(st)) fs::remove(it->path(), sec);
    }
    std::error_code rec;
    fs::remove(folder, rec); // fails, as it should, while a subfolder is left
    // Also true when the folder was not there to begin with.
    return !fs::exists(fs::symlink_status(folder, rec));
}

} // namespace

std::string dataRoot() {
    std::string orlenfeld = joinPath(platform::commonAppData(), "Orlenfeld");
    makeFolder(orlenfeld, true);
    std::string root = joinPath(orlenfeld, "KAV");
    makeFolder(root, true);
    return root;
}

std::string cutInstanceName(std::string_view name) {
    return std::string(name.substr(0, std::min(name.size(), kMaxInstanceNameChars)));
}

// Separators, "." and ".." are refused because the name becomes one folder level under the root.
// The empty name is valid and stands for the root itself.
bool isValidInstanceName(std::string_view name) {
    if (name.size() > kMaxInstanceNameChars || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool resolveInstancePaths(std::string_view instanceName, std::string_view root,
                          InstancePaths& out) {
    // Cutting comes before the check, so an overlong name is shortened, not refused.
    std::string name = cutInstanceName(instanceName);
    if (!isValidInstanceName(name)) return false;
    InstancePaths p;
    p.instanceName = name;
    p.dataFolder = name.empty() ? cutPath(root) : joinPath(root, name);
    p.settingsFile = joinPath(p.dataFolder, "settings.ini");
    p.musicFolder = joinPath(p.dataFolder, "Music");
    p.announcementsFolder = joinPath(p.dataFolder, "Announcements");
    p.logsFolder = joinPath(p.dataFolder, "Logs");
    p.outputFolder = joinPath(p.dataFolder, "Output");
    p.downloadFolder = joinPath(p.dataFolder, "Download");
    p.remoteFolder = joinPath(p.dataFolder, "ZAZuzizur");
    // Assigned only on success, so a refused name leaves the caller's paths as they were.
    out = std::move(p);
    return true;
}

InstancePaths instancePaths() {
    std::lock_guard lock(gPathsMutex);
    return gPaths;
}

std::string settingsFile() {
    std::lock_guard lock(gPathsMutex);
    return gPaths.settingsFile;
}

bool resolveInstancePaths(std::string_view instanceName) {
    InstancePaths p;
    // Resolved before the lock is taken, which keeps the folder work of dataRoot() outside it; a
    // refused name leaves the current paths in place.
    if (!resolveInstancePaths(instanceName, dataRoot(), p)) return false;
    std::lock_guard lock(gPathsMutex);
    gPaths = std::move(p);
    return true;
}

// instancePaths() has released the mutex by the time the other overload locks it; std::mutex
// cannot be locked twice by one thread.
bool resolveInstancePaths() { return resolveInstancePaths(instancePaths().instanceName); }

bool createInstanceFolders(std::string_view name, std::string_view root) {
    InstancePaths p;
    if (!resolveInstancePaths(name, root, p)) return false;
    // The folders take the group and default ACL of the data root, so they are shared too.
    std::error_code ec;
    makeFolder(p.dataFolder, false);
    bool ok = fs::is_directory(p.dataFolder, ec);
    for (std::string_view sub : kInstanceSubfolders) {
        std::string path = joinPath(p.dataFolder, sub);
        makeFolder(path, false);
        // One failure makes the result false, but the remaining subfolders are still created.
        ok = fs::is_directory(path, ec) && ok;
    }
    return ok;
}

bool createInstanceFolders(std::string_view name) {
    return createInstanceFolders(name, dataRoot());
}

bool deleteInstanceFolders(std::string_view name, std::string_view root) {
    InstancePaths p;
    // An empty name would resolve to the root, which holds the other instances.
    if (name.empty() || !resolveInstancePaths(name, root, p)) return false;
    for (std::string_view sub : kInstanceSubfolders) emptyAndRemove(joinPath(p.dataFolder, sub));
    // Removes the files lying directly in the data folder, such as settings.ini. It fails while
    // any subfolder is left, which also reports a failure in the loop above; files already deleted
    // are not restored.
    return emptyAndRemove(p.dataFolder);
}

bool deleteInstanceFolders(std::string_view name) {
    return deleteInstanceFolders(name, dataRoot());
}

} // namespace kav
