/*
 * Each change edits the entry array under the lock and bumps a generation number; slower work
 * follows once the lock is released. That work, in changed(), reads the records of the entries
 * likely to play next, stores their lengths and cue-ins if the generation still matches, and posts
 * the observer's callback. takeFirstDue() is the exception: it leaves this second half to a later
 * finishTake(). Totals and head values are also kept as atomics, so readers can do without the
 * lock.
 */
#include "playback/Playlist.h"

#include "core/Dispatcher.h"
#include "core/ItemRecord.h"
#include "core/Text.h"
#include "playback/PlaylistFile.h"

#include <filesystem>

namespace kav {
namespace {

// More records than ever fit; keeps a huge or hostile file from being read whole.
constexpr size_t kMaxRecordsRead = 4096;

// A removed temporary entry takes its audio file with it.
void dropTemporaryFile(const PlaylistEntry& e) {
    if (!e.isTemporary() || e.pathText().empty()) return;
    // With the error code, a file that is already gone or cannot be deleted raises no exception
    // and the removal of the entry still stands.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(e.pathText()), ec);
}

} // namespace

void Playlist::setObserver(Dispatcher* dispatcher, std::function<void()> onChange) {
    std::lock_guard lock(observerMutex_);
    dispatcher_ = dispatcher;
    onChange_ = std::move(onChange);
}

// Caller holds mutex_ and calls changed() after unlocking. With 3 entries, index 1 moves entries 2
// and 1 to slots 3 and 2 and fills slot 1; index -1 or 7 fills slot 3.
bool Playlist::insertLocked(const PlaylistEntry& entry, int index) {
    int count = count_.load(std::memory_order_relaxed);
    if (count >= kMaxEntries) return false;
    int at = (index < 0 || index > count) ? count : index;
    // Runs from the end down, since going upward would overwrite entries before they were moved.
    for (int i = count; i > at; --i) entries_[size_t(i)] = entries_[size_t(i - 1)];
    entries_[size_t(at)] = entry;
    count_.store(count + 1, std::memory_order_release);
    ++generation_;
    recomputeLocked();
    return true;
}

// Does not check the index: the caller must have found it within 0 to count - 1 under the same
// lock.
PlaylistEntry Playlist::removeLocked(int index) {
    int count = count_.load(std::memory_order_relaxed);
    PlaylistEntry removed = entries_[size_t(index)];
    for (int i = index; i < count - 1; ++i) entries_[size_t(i)] = entries_[size_t(i + 1)];
    // Clears the vacated slot, so that slot 0 of an emptied playlist reads as an empty entry,
    // which entryAt() relies on.
    entries_[size_t(count - 1)] = PlaylistEntry{};
    count_.store(count - 1, std::memory_order_release);
    ++generation_;
    recomputeLocked();
    return removed;
}

void Playlist::recomputeLocked() {
    int count = count_.load(std::memory_order_relaxed);
    int64_t total = 0;
    for (int i = 0; i < count; ++i) total += entries_[size_t(i)].durationMs;
    totalQueuedMs_.store(total, std::memory_order_release);
    headPlayAt_.store(count > 0 ? entries_[0].playAt : 0, std::memory_order_release);
    // A cue-in comes from the item's record, which is not read under the lock; for a file head
    // changed() stores it afterwards.
    if (count == 0 || !entries_[0].isFile()) headCueInMs_.store(0, std::memory_order_release);
}

void Playlist::changed() {
    // The records are read without the lock (file reads must not hold up the engine's
    // take); the results are used only when nothing changed meanwhile, else the later
    // change's own refresh stands.
    PlaylistEntry head;
    PlaylistEntry untimed;
    int untimedAt = -1;
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // Copied under the same lock as the entries, this number later tells whether slot 0 and
        // the untimed index still mean the same entries.
        generation = generation_.load(std::memory_order_relaxed);
        const int count = count_.load(std::memory_order_relaxed);
        if (count > 0) head = entries_[0];
        // Behind a timed head the first entry that is not timed is the one the engine takes.
        for (int i = 1; i < count && head.playAt != 0 && untimedAt < 0; ++i) {
            // With a head and entry 1 both timed and entry 2 untimed, untimedAt becomes 2; with an
            // untimed head it stays -1.
            if (entries_[size_t(i)].playAt == 0) {
                untimed = entries_[size_t(i)];
                untimedAt = i;
            }
        }
    }
    auto cueInOf = [](const PlaylistEntry& e) {
        return e.isFile() && !e.pathText().empty() ? itemCueIn(e.pathText()) : 0;
    };
    const int32_t untimedCueIn = untimedAt > 0 ? cueInOf(untimed) : 0;
    if (head.isFile() && !head.pathText().empty()) {
        const std::string record(head.pathText());
        const int32_t duration = itemPlayLengthMs(record);
        const int32_t cueIn = cueInOf(head);
        std::lock_guard lock(mutex_);
        if (generation_.load(std::memory_order_relaxed) == generation) {
            entries_[0].durationMs = duration;
            // Brings the queued total in line with the new duration. It leaves the generation
            // alone, so the second check below still passes for this same refresh.
            recomputeLocked();
            headCueInMs_.store(cueIn, std::memory_order_release);
        }
    }
    {
        // Checked separately because these values must be refreshed, or reset to 0 and -1, even
        // when the head is a command or the playlist is empty.
        std::lock_guard lock(mutex_);
        if (generation_.load(std::memory_order_relaxed) == generation) {
            // Stored before the index, so a reader that loads the new index first does not pair it
            // with the older cue-in.
            untimedCueInMs_.store(untimedCueIn, std::memory_order_release);
            untimedIndex_.store(untimedAt, std::memory_order_release);
        }
    }
    Dispatcher* dispatcher;
    std::function<void()> onChange;
    {
        std::lock_guard lock(observerMutex_);
        dispatcher = dispatcher_;
        onChange = onChange_;
    }
    // Posted from copies with both locks released, so the dispatcher may run the callback at once
    // and the callback may use the playlist.
    if (dispatcher && onChange) dispatcher->post(std::move(onChange));
}

bool Playlist::insertEntry(const PlaylistEntry& entry, int index) {
    {
        // The scope ends before changed(), which takes the same non-recursive mutex again.
        std::lock_guard lock(mutex_);
        if (!insertLocked(entry, index)) return false;
    }
    changed();
    return true;
}

bool Playlist::insertEntries(std::span<const PlaylistEntry> entries, int index) {
    {
        std::lock_guard lock(mutex_);
        const int count = count_.load(std::memory_order_relaxed);
        // Tested for the whole group before the first insertion: with 250 held, 5 entries fit and
        // 6 are refused.
        if (entries.size() > size_t(kMaxEntries - count)) return false;
        int at = (index < 0 || index > count) ? count : index;
        // The position moves on with each insertion, so three entries at index 2 land in 2, 3 and
        // 4 in their given order.
        for (const PlaylistEntry& e : entries) insertLocked(e, at++);
    }
    changed();
    return true;
}

void Playlist::removeEntryAt(int index) {
    PlaylistEntry removed;
    {
        std::lock_guard lock(mutex_);
        if (index < 0 || index >= count_.load(std::memory_order_relaxed)) return;
        removed = removeLocked(index);
    }
    // Works on the copy after unlocking, so a slow disk does not hold up the engine's take.
    dropTemporaryFile(removed);
    changed();
}

bool Playlist::removeFirstByName(std::string_view name) {
    PlaylistEntry removed;
    {
        std::lock_guard lock(mutex_);
        int count = count_.load(std::memory_order_relaxed);
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (equalsNoCase(entries_[size_t(i)].displayName(), name)) found = i;
        if (found < 0) return false;
        removed = removeLocked(found);
    }
    dropTemporaryFile(removed);
    changed();
    return true;
}

int Playlist::removeAllByPath(std::string_view path) {
    std::vector<PlaylistEntry> removed;
    {
        std::lock_guard lock(mutex_);
        // Going backwards, a removal shifts only entries already examined; going forwards would
        // skip the one behind each match.
        for (int i = count_.load(std::memory_order_relaxed) - 1; i >= 0; --i)
            if (equalsNoCase(entries_[size_t(i)].pathText(), path))
                removed.push_back(removeLocked(i));
    }
    if (removed.empty()) return 0;
    for (const PlaylistEntry& e : removed) dropTemporaryFile(e);
    changed();
    return int(removed.size());
}

bool Playlist::popHead(PlaylistEntry& out) {
    {
        std::lock_guard lock(mutex_);
        if (count_.load(std::memory_order_relaxed) == 0) {
            out = PlaylistEntry{};
            return false;
        }
        // Unlike the other removals this keeps a temporary entry's audio file, since the entry
        // goes on to the caller.
        out = removeLocked(0);
    }
    changed();
    return true;
}

namespace {

bool dueAt(const PlaylistEntry& e, Moment now) {
    // At now = 1000, entries with playAt 0 or 1000 are due and one with 1001 is not.
    return e.playAt == 0 || e.playAt <= now;
}

} // namespace

std::optional<Playlist::Due> Playlist::firstDue(Moment now) const {
    std::lock_guard lock(mutex_);
    const int count = count_.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        if (dueAt(entries_[size_t(i)], now)) return Due{i, entries_[size_t(i)]};
    }
    return std::nullopt;
}

bool Playlist::takeFirstDue(Moment now, PlaylistEntry& out) {
    std::lock_guard lock(mutex_);
    const int count = count_.load(std::memory_order_relaxed);
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (dueAt(entries_[size_t(i)], now)) found = i;
    if (found < 0) {
        out = PlaylistEntry{};
        return false;
    }
    // The generation rises here, so a refresh still reading records for the earlier order drops
    // its results. The new head's length and cue-in are not read until finishTake().
    out = removeLocked(found);
    // Until the refresh, the cached index no longer says which entry it was.
    untimedIndex_.store(-1, std::memory_order_release);
    return true;
}

void Playlist::clear() {
    std::vector<PlaylistEntry> removed;
    {
        std::lock_guard lock(mutex_);
        // Taking the last entry each time means nothing has to be shifted.
        while (count_.load(std::memory_order_relaxed) > 0)
            removed.push_back(removeLocked(count_.load(std::memory_order_relaxed) - 1));
    }
    if (removed.empty()) return;
    for (const PlaylistEntry& e : removed) dropTemporaryFile(e);
    changed();
}

const PlaylistEntry& Playlist::entryAt(int index) const {
    // The reference points into the array itself, so it must not be used after the caller gives up
    // the lock.
    if (index < 0 || index >= count_.load(std::memory_order_relaxed)) return entries_[0];
    return entries_[size_t(index)];
}

std::vector<PlaylistEntry> Playlist::snapshot() const {
    std::lock_guard lock(mutex_);
    int count = count_.load(std::memory_order_relaxed);
    return std::vector<PlaylistEntry>(entries_.begin(), entries_.begin() + count);
}

bool Playlist::savePlaylist(std::string_view file) const {
    // Writes from a copy, so the file access happens without the lock and a change made meanwhile
    // is not included.
    std::vector<PlaylistEntry> entries = snapshot();
    return writeBplFile(file, entries);
}

int Playlist::loadPlaylist(std::string_view file) {
    auto entries = readBplFile(file, kMaxRecordsRead);
    if (!entries) return 0;
    int added = 0;
    {
        std::lock_guard lock(mutex_);
        for (const PlaylistEntry& e : *entries) {
            if (e.isTemporary()) continue;
            // Stops at the first entry that no longer fits and keeps those before it: with 250
            // held and ten loadable entries, five are added.
            if (!insertLocked(e, -1)) break;
            ++added;
        }
    }
    if (added > 0) changed();
    return added;
}

} // namespace kav
