/*
 * Finds the help page by probing fixed places in order of preference.
 */
#include "ui/main/HelpFile.h"

#include <filesystem>

namespace kav {

std::string helpFilePath(std::string_view programFolder) {
    namespace fs = std::filesystem;
    const fs::path program(programFolder);
    const fs::path places[] = {program / "help" / "kav.html",
                               program / ".." / "share" / "kav" / "help" / "kav.html",
                               fs::path(KAV_SOURCE_DIR) / "docs" / "help" / "kav.html"};
    for (const fs::path& p : places) {
        // With an error_code, a missing or unreadable path gives false and the search goes on,
        // where the other overload could throw.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
    return {};
}

} // namespace kav
