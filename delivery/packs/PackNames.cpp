#include "delivery/packs/PackNames.h"

#include "core/ItemFiles.h"
#include "core/LibraryScan.h"

namespace kav {

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

bool isPlainRecordName(std::string_view name) {
    return isPlainFileName(name) && isRecordFileName(name);
}

std::string libraryRecordPath(std::string_view folder, std::string_view recordName) {
    return itemRecordPath(folder, recordName.substr(0, recordName.size() - 4));
}

std::string_view folderOfPath(std::string_view path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? std::string_view() : path.substr(0, at);
}

} // namespace kav
