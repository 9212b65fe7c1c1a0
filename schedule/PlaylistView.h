#pragma once
// What the scheduler and auto-delete need of the playlist. The playback layer adapts its
// playlist to this; the scheduler never sees a playlist entry of its own.
#include "core/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

// A library item the scheduler wants queued. The playlist turns it into a file entry whose
// duration is the record's play length (itemPlayLengthMs).
struct ScheduledEntry {
    enum class Category : uint8_t { announcement = 0, music = 1 };
    Category category = Category::music;
    std::string recordPath;
    Moment playAt = 0; // 0, or the moment at which the entry must start (exact time)
};

class PlaylistView {
public:
    virtual ~PlaylistView() = default;
    // Number of entries; read without the playlist lock.
    virtual int count() const = 0;
    // Sum of the durations of all entries in ms; read without the playlist lock.
    virtual int64_t totalQueuedMs() const = 0;
    // Appends at the end; false when the playlist is full (the entry is dropped).
    virtual bool append(const ScheduledEntry& entry) = 0;
    // Removes every entry whose path equals `recordPath`, compared without regard to case.
    virtual void removeAllByPath(std::string_view recordPath) = 0;
};

} // namespace kav
