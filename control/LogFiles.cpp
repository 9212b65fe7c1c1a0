/*
 * Lists, locates and deletes the text logs of a folder. Names travel without ".txt": logFileNames
 * strips it and logFileOf puts it back, so a listed name leads to its file again.
 */
#include "control/LogFiles.h"

#include "core/PathJoin.h"
#include "core/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kav {
namespace {

bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts matter: tolower is undefined for negative char values, which bytes above 127
        // can be.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::vector<std::string> logFileNames(std::string_view logsFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(std::filesystem::path(logsFolder), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // Skips a file called just ".txt", which would give an empty name. The match is
        // case-sensitive, and "a.b.txt" becomes "a.b".
        if (file.size() <= 4 || !file.ends_with(".txt")) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        names.push_back(file.substr(0, file.rfind('.')));
    }
    std::stable_sort(names.begin(), names.end(), lessNoCase);
    return names;
}

std::string logFileOf(std::string_view logsFolder, std::string_view name) {
    return joinPath(logsFolder, std::string(name) + ".txt");
}

int deleteLogFiles(std::string_view logsFolder, std::span<const std::string> names) {
    int removed = 0;
    for (const std::string& name : names) {
        std::error_code ec;
        // A file that is missing or cannot be removed is not counted and does not stop the rest.
        if (std::filesystem::remove(logFileOf(logsFolder, name), ec)) ++removed;
    }
    return removed;
}

LogButtons logButtons(int selected) {
    return {selected == 1, selected == 1, selected >= 1};
}

} // namespace kav
