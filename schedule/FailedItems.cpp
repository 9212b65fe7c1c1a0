/*
 * Stores a stamp of both files when an item fails and compares it with a fresh one at each query.
 * Stamps are taken outside the lock, so slow file access does not hold up the other thread.
 */
#include "schedule/FailedItems.h"

#include "core/ItemRecord.h"

namespace kav {
namespace {

void stampFile(const std::filesystem::path& path, std::filesystem::file_time_type& time,
               int64_t& size) {
    std::error_code ec;
    time = std::filesystem::last_write_time(path, ec);
    if (ec) {
        time = {};
        // A file that stays missing keeps comparing equal, so its item remains failed until the
        // file appears.
        size = -1;
        return;
    }
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    size = ec ? -1 : int64_t(bytes);
}

} // namespace

FailedItems::Stamp FailedItems::stampOf(std::string_view record) {
    Stamp s;
    stampFile(std::filesystem::path(record), s.recordTime, s.recordSize);
    s.audio = itemAudioPath(record);
    stampFile(std::filesystem::path(s.audio), s.audioTime, s.audioSize);
    return s;
}

void FailedItems::markFailed(std::string_view record) {
    Stamp stamp = stampOf(record);
    std::lock_guard lock(mutex_);
    failed_.insert_or_assign(std::string(record), std::move(stamp));
}

bool FailedItems::isFailed(std::string_view record) {
    {
        std::lock_guard lock(mutex_);
        // Items that never failed leave here without any file access.
        if (failed_.find(record) == failed_.end()) return false;
    }
    const Stamp now = stampOf(record);
    std::lock_guard lock(mutex_);
    // Looked up again, because the entry may have been replaced or removed while the lock was
    // free.
    const auto it = failed_.find(record);
    if (it == failed_.end()) return false;
    if (it->second == now) return true;
    failed_.erase(it);
    return false;
}

bool FailedItems::empty() const {
    std::lock_guard lock(mutex_);
    return failed_.empty();
}

} // namespace kav
