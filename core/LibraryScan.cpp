#include "core/LibraryScan.h"

#include "core/ItemRecord.h"
#include "core/Text.h"

namespace kav {

bool isRecordFileName(std::string_view name) {
    constexpr std::string_view kExt = ".raf";
    return name.size() > kExt.size() && equalsNoCase(name.substr(name.size() - kExt.size()), kExt);
}

LibraryScan::LibraryScan(std::string_view folder) {
    std::error_code ec;
    it_ = std::filesystem::directory_iterator(std::filesystem::path(folder), ec);
    if (ec) it_ = {};
}

bool LibraryScan::next(std::string& recordPath) {
    const std::filesystem::directory_iterator end;
    std::error_code ec;
    while (it_ != end) {
        const std::filesystem::directory_entry& entry = *it_;
        std::string name = entry.path().filename().string();
        bool isRecord = isRecordFileName(name) && !entry.is_directory(ec);
        // Of "Name.raf" and "Name.RAF" only the one every path built from the name finds is
        // the item, so that no item is listed twice.
        if (isRecord && name.compare(name.size() - 4, 4, ".raf") != 0) {
            const std::string path = entry.path().string();
            isRecord = pathWithExtension(path.substr(0, path.size() - 4), ".raf") == path;
        }
        if (isRecord) recordPath = entry.path().string();
        it_.increment(ec);
        if (ec) it_ = {};
        if (isRecord) return true;
    }
    return false;
}

} // namespace kav
