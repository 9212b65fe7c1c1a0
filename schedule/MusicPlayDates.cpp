#include "schedule/MusicPlayDates.h"

#include "core/ItemRecord.h"

#include <filesystem>
#include <system_error>

namespace kav {

Moment MusicPlayDates::playDate(std::string_view record) const {
    auto k = kept_.find(record);
    return k != kept_.end() ? k->second : musicPlayDate(record);
}

void MusicPlayDates::setPlayDate(std::string_view record, Moment date) {
    // A track deleted since it was chosen (a pack, the user) gets no new record of a
    // play date alone.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(record), ec) && !ec) {
        if (auto k = kept_.find(record); k != kept_.end()) kept_.erase(k);
        return;
    }
    auto k = kept_.find(record);
    if (setMusicPlayDate(record, date)) {
        if (k != kept_.end()) kept_.erase(k);
    } else if (k != kept_.end()) {
        k->second = date;
    } else {
        kept_.emplace(record, date);
    }
}

void MusicPlayDates::writeKept() {
    for (auto k = kept_.begin(); k != kept_.end();) {
        std::error_code ec;
        const bool gone = !std::filesystem::exists(std::filesystem::path(k->first), ec) && !ec;
        if (gone || setMusicPlayDate(k->first, k->second))
            k = kept_.erase(k);
        else
            ++k;
    }
}

bool MusicPlayDates::takeFailureReport() {
    if (kept_.empty()) reported_ = false;
    if (kept_.empty() || reported_) return false;
    reported_ = true;
    return true;
}

} // namespace kav
