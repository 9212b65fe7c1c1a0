#include "delivery/packs/PackNames.h"

#include "core/ItemFiles.h"
#include "core/LibraryScan.h"
#include "playback/PlayRequest.h"

namespace kav {

bool isPlainPackName(std::string_view name) {
    return isPlainFileName(name) && name.find(':') == std::string_view::npos;
}

bool isPlainRecordName(std::string_view name) {
    return isPlainPackName(name) && isRecordFileName(name);
}

std::string libraryRecordPath(std::string_view folder, std::string_view recordName) {
    return itemRecordPath(folder, recordName.substr(0, recordName.size() - 4));
}

std::string_view folderOfPath(std::string_view path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? std::string_view() : path.substr(0, at);
}

} // namespace kav
