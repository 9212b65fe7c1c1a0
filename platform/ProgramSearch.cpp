#include "platform/ProgramSearch.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {

bool isExecutableFile(std::string_view path) {
    if (path.empty()) return false;
    const std::string p(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::access(p.c_str(), X_OK) == 0;
}

std::string findProgram(std::string_view name, std::string_view searchPath) {
    if (name.empty()) return {};
    if (name.find('/') != std::string_view::npos)
        return isExecutableFile(name) ? std::string(name) : std::string();
    if (searchPath.empty()) return {};
    for (;;) {
        const size_t colon = searchPath.find(':');
        std::string folder(searchPath.substr(0, colon));
        if (folder.empty()) folder = ".";
        std::string candidate = folder + (folder.back() == '/' ? "" : "/") + std::string(name);
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return {};
        searchPath.remove_prefix(colon + 1);
    }
}

std::string programSearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

} // namespace kav::platform
