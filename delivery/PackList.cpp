/*
 * Holds the chosen items without duplicates and sums what their files weigh on disk. Sizes are
 * read anew on each call, so packSize follows changes in the libraries.
 */
#include "delivery/PackList.h"

#include "core/ItemFiles.h"
#include "core/ItemRecord.h"

#include <algorithm>
#include <filesystem>

namespace kav {

size_t PackList::add(const std::vector<std::string>& names, bool music) {
    size_t added = 0;
    for (const std::string& name : names) {
        const PackEntry e{name, music};
        // Name and library are compared together, so a music item and an announcement may share a
        // name. Repeats within `names` are dropped too.
        if (std::find(entries_.begin(), entries_.end(), e) != entries_.end()) continue;
        entries_.push_back(e);
        ++added;
    }
    return added;
}

void PackList::remove(std::vector<size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Erasing from the highest row down keeps the remaining row numbers valid: {3, 1, 3} becomes
    // {1, 3}, then row 3 goes before row 1.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        if (*r < entries_.size()) entries_.erase(entries_.begin() + std::ptrdiff_t(*r));
    }
}

int64_t packFileKilobytes(std::string_view path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
    // Integer division: 225 bytes count 0, 226 bytes count 1.
    return ec ? 0 : (int64_t(size) + 798) / 1024;
}

int64_t packItemKilobytes(std::string_view record) {
    const std::string r(record);
    const std::string script = r.substr(0, r.size() - 4) + ".scp";
    const int type = itemAudioType(r);
    int64_t kb = packFileKilobytes(r) + packFileKilobytes(script);
    if (type == kAudioWav || type == kAudioMp3 || type == kAudioNac)
        kb += packFileKilobytes(itemAudioPath(r, type));
    return kb;
}

PackSize packSize(const PackList& list, std::string_view musicFolder,
                  std::string_view announcementsFolder) {
    PackSize s;
    for (const PackEntry& e : list.entries())
        s.kilobytes +=
            packItemKilobytes(itemRecordPath(e.music ? musicFolder : announcementsFolder, e.name));
    s.megabytes = std::to_string(s.kilobytes / 1024) + "MB";
    // Rounded down: 69999 kilobytes show as 9%, 70000 as 10%.
    s.cdPercent = std::to_string(s.kilobytes / 7000) + "%";
    return s;
}

} // namespace kav
