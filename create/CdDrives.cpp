/*
 * Turns a semicolon-separated setting into trimmed drive paths, asking the platform only when the
 * setting names none, and derives a short label from a path.
 */
#include "create/CdDrives.h"

#include "platform/CdDrive.h"

namespace kav {

std::vector<std::string> cdDrivePaths(std::string_view setting) {
    std::vector<std::string> paths;
    // A setting of only spaces and semicolons counts as empty and leads to detection.
    if (setting.find_first_not_of(" ;") == std::string_view::npos) {
        paths = platform::findCdDevices();
    } else {
        while (!setting.empty()) {
            const size_t end = setting.find(';');
            std::string_view p = setting.substr(0, end);
            while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
            while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
            if (!p.empty()) paths.emplace_back(p);
            // Needed before the next line: npos + 1 wraps to 0, so the loop would never advance.
            if (end == std::string_view::npos) break;
            setting.remove_prefix(end + 1);
        }
    }
    if (paths.size() > kMaxCdDrives) paths.resize(kMaxCdDrives);
    return paths;
}

std::string cdDriveName(std::string_view path) {
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The size test keeps a file named just ".toc" from losing its whole name; "/tmp/disc.toc"
    // gives "disc Drive".
    if (name.size() > 4 && name.substr(name.size() - 4) == ".toc") name.remove_suffix(4);
    return std::string(name) + " Drive";
}

} // namespace kav
