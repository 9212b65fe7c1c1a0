#pragma once
// The music play dates selection works with: each record's own, and those that could not
// be written (a full disk) kept in memory in their place until they can. Without this a
// failed write would leave the chosen track the oldest, and it would be chosen again and
// again. Touched by the scheduler thread only.
#include "core/Clock.h"
#include "core/ItemRecord.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kav {

class MusicPlayDates {
public:
    // The kept date when the record's last write failed, else the record's playdate.
    Moment playDate(std::string_view record) const;
    // The kept date alone.
    std::optional<Moment> keptDate(std::string_view record) const;
    // Writes the record's playdate; when the write fails, keeps the date instead.
    void setPlayDate(std::string_view record, Moment date);
    // The same for a write of the whole history, and for many written together.
    void setHistory(std::string_view record, const MusicHistory& history);
    void setHistories(std::span<MusicHistoryWrite> writes);
    // Writes the kept dates again and lets go of those written. The date of a record that
    // is gone is dropped: writing it would make a record without an item.
    void writeKept();

    size_t keptCount() const { return kept_.size(); }
    // True once for each stretch of failed writes: at the first call that finds a date kept
    // since everything was last written.
    bool takeFailureReport();

private:
    bool forgetGone(std::string_view record);
    void noteWrite(std::string_view record, Moment date, bool written);

    std::map<std::string, Moment, std::less<>> kept_;
    bool reported_ = false;
};

} // namespace kav
