#pragma once
// The playlist: the one queue between the scheduler, music selection and the user, who add
// entries, and the playback engine, which takes the head. 256 slots, at most 255 used, under
// one lock. The scheduler and the main window read the derived values without the lock.
// After every change a task is posted to the observer through its Dispatcher (never while
// the lock is held).
#include "core/Clock.h"
#include "playback/PlaylistEntry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kav {

class Dispatcher;

class Playlist {
public:
    static constexpr int kSlots = 256;
    static constexpr int kMaxEntries = 255;

    Playlist() = default;
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;

    // `onChange` runs on the dispatcher's thread after every change. nullptr stops it.
    void setObserver(Dispatcher* dispatcher, std::function<void()> onChange);

    // Refused (false, no notification) when 255 entries are held; an index past the count,
    // or negative, appends; later entries move down.
    bool insertEntry(const PlaylistEntry& entry, int index);
    bool appendEntry(const PlaylistEntry& entry) { return insertEntry(entry, -1); }
    // The entries in their order from `index` on, as one change: the engine takes none of
    // them before all are in. Refused, with nothing inserted, when they do not all fit.
    bool insertEntries(std::span<const PlaylistEntry> entries, int index);
    // Nothing when out of range; a temporary entry's file is deleted.
    void removeEntryAt(int index);
    // The first entry whose display name equals `name` (ASCII case ignored).
    bool removeFirstByName(std::string_view name);
    // Every entry whose path equals `path` (ASCII case ignored); returns how many.
    int removeAllByPath(std::string_view path);
    // Removes the head into `out`; false and an empty entry when the playlist is empty.
    bool popHead(PlaylistEntry& out);
    // The first entry that is not timed for after `now` (playAt 0 or at most `now`), and its
    // index; nothing when every entry waits for a later moment or the playlist is empty.
    struct Due {
        int index = 0;
        PlaylistEntry entry;
    };
    std::optional<Due> firstDue(Moment now) const;
    // Removes that entry into `out`; false when there is none. Nothing is read from files
    // and nobody is told yet: finishTake() does that, once the caller may wait for files.
    bool takeFirstDue(Moment now, PlaylistEntry& out);
    void finishTake() { changed(); }
    // Removes every entry (temporary files are deleted as by removeEntryAt).
    void clear();

    // Held by callers of entryAt/countLocked (the view refresh).
    std::mutex& mutex() const { return mutex_; }
    // The entry at index, the head when out of range. Caller holds mutex().
    const PlaylistEntry& entryAt(int index) const;
    int countLocked() const { return count_.load(std::memory_order_relaxed); }
    // A copy of every entry, taken under the lock.
    std::vector<PlaylistEntry> snapshot() const;

    // Lock-free reads for the scheduler and the main window.
    int count() const { return count_.load(std::memory_order_acquire); }
    int64_t totalQueuedMs() const { return totalQueuedMs_.load(std::memory_order_acquire); }
    int32_t headCueInMs() const { return headCueInMs_.load(std::memory_order_acquire); }
    // The cue-in of the first entry behind the head that is not timed (the one taken while
    // the head waits for a later moment), and its index; -1 when there is none.
    int32_t untimedCueInMs() const { return untimedCueInMs_.load(std::memory_order_acquire); }
    int untimedIndex() const { return untimedIndex_.load(std::memory_order_acquire); }
    Moment headPlayAt() const { return headPlayAt_.load(std::memory_order_acquire); }
    // Grows with every change, so a reader can tell whether what it saw still holds.
    uint64_t changeCount() const { return generation_.load(std::memory_order_acquire); }

    // Writes every entry; false when the file cannot be written (the old one stays).
    bool savePlaylist(std::string_view file) const;
    // Appends the file's entries, cut off at 255 in all; returns how many were added (0 when
    // the file cannot be read). Temporary-file entries are not loaded: their files belong
    // to the remote folder and a file must not name what gets deleted.
    int loadPlaylist(std::string_view file);

private:
    // Inserts without notifying; caller holds the lock.
    bool insertLocked(const PlaylistEntry& entry, int index);
    PlaylistEntry removeLocked(int index);
    // Refreshes the head's duration from its record (outside the lock), recomputes the
    // derived values and posts the notification.
    void changed();
    void recomputeLocked();

    mutable std::mutex mutex_;
    std::array<PlaylistEntry, kSlots> entries_{};
    std::atomic<uint64_t> generation_{0}; // bumped by every change, under mutex_
    std::atomic<int> count_{0};
    std::atomic<int64_t> totalQueuedMs_{0};
    std::atomic<int32_t> headCueInMs_{0};
    std::atomic<int32_t> untimedCueInMs_{0};
    std::atomic<int> untimedIndex_{-1};
    std::atomic<Moment> headPlayAt_{0};

    std::mutex observerMutex_;
    Dispatcher* dispatcher_ = nullptr;
    std::function<void()> onChange_;
};

} // namespace kav
