/*
 * Checks the names a pack gives and matches them to the records of a library folder. The lookups
 * do not run the checks themselves, so a caller tests a name before looking it up.
 */
#include "delivery/packs/PackNames.h"

#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "core/Text.h"
#include "playback/PlayRequest.h"

#include <filesystem>

namespace kav {

bool isPlainPackName(std::string_view name) {
    return isPlainFileName(name) && name.find(':') == std::string_view::npos;
}

bool isPlainRecordName(std::string_view name) {
    return isPlainPackName(name) && isRecordFileName(name);
}

std::string libraryItemRecord(std::string_view folder, std::string_view name) {
    std::string path = itemRecordPath(folder, name);
    std::error_code ec;
    // An exact match saves scanning the folder.
    if (std::filesystem::exists(path, ec)) return path;
    // Packs made on other systems spell names in any case; the library compares them so.
    for (const std::string& record : LibraryScan(folder))
        if (equalsNoCase(itemDisplayName(record), name)) return record;
    return path;
}

std::string libraryRecordPath(std::string_view folder, std::string_view recordName) {
    // Needs a name that passed isPlainRecordName: the last four characters are cut unseen, so
    // "Song.RAF" looks up "Song".
    return libraryItemRecord(folder, recordName.substr(0, recordName.size() - 4));
}

std::string_view folderOfPath(std::string_view path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? std::string_view() : path.substr(0, at);
}

} // namespace kav
