/*
 * Remembers play dates that could not be written to their records, so that choosing goes by the
 * true date meanwhile. Each setter passes its result to noteWrite, which keeps or drops the date,
 * and writeKept tries the kept ones again.
 */
#include "schedule/MusicPlayDates.h"

#include "core/ItemRecord.h"

#include <filesystem>
#include <system_error>

namespace kav {

// A kept date goes before the record's own, which is out of date after the failed write.
Moment MusicPlayDates::playDate(std::string_view record) const {
    auto k = kept_.find(record);
    return k != kept_.end() ? k->second : musicPlayDate(record);
}

std::optional<Moment> MusicPlayDates::keptDate(std::string_view record) const {
    auto k = kept_.find(record);
    if (k == kept_.end()) return std::nullopt;
    return k->second;
}

// A track deleted since it was chosen (a pack, the user) gets no new record of a play date
// alone: what is kept of it goes too.
bool MusicPlayDates::forgetGone(std::string_view record) {
    std::error_code ec;
    // When the check itself fails the track counts as present, so its kept date is not lost.
    if (std::filesystem::exists(std::filesystem::path(record), ec) || ec) return false;
    if (auto k = kept_.find(record); k != kept_.end()) kept_.erase(k);
    return true;
}

void MusicPlayDates::setPlayDate(std::string_view record, Moment date) {
    if (forgetGone(record)) return;
    noteWrite(record, date, setMusicPlayDate(record, date));
}

void MusicPlayDates::setHistory(std::string_view record, const MusicHistory& history) {
    if (forgetGone(record)) return;
    // If this write fails, only the play date of the history is kept.
    noteWrite(record, history.playDate, setMusicHistory(record, history));
}

void MusicPlayDates::setHistories(std::span<MusicHistoryWrite> writes) {
    std::vector<MusicHistoryWrite> present;
    for (const MusicHistoryWrite& w : writes)
        if (!forgetGone(w.record)) present.push_back(w);
    setMusicHistories(present);
    for (const MusicHistoryWrite& w : present) noteWrite(w.record, w.history.playDate, w.written);
}

void MusicPlayDates::noteWrite(std::string_view record, Moment date, bool written) {
    auto k = kept_.find(record);
    if (written) {
        // An older kept date must go now, or it would hide the one just written.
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
    // Reports once per run of failures: further ones stay silent until a call finds nothing kept,
    // after which a new failure is reported again.
    if (kept_.empty()) reported_ = false;
    if (kept_.empty() || reported_) return false;
    reported_ = true;
    return true;
}

} // namespace kav
