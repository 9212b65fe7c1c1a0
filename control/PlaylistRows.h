#pragma once
// The rows of the playlist view and its summary line. A refresh keeps every row that still
// matches the entry at its place, so unchanged rows keep their selection, deletes the rest
// and appends rows for the entries beyond the kept ones.
#include "playback/PlaylistEntry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kav {

// "%d:%.2d" of minutes and seconds, rounded to whole seconds.
std::string playLengthText(int32_t ms);

// "Number of tracks in list: %d / Total play time: %.2d:%.2d ", empty for no entries.
std::string playlistSummaryText(int count, int64_t totalMs);

struct PlaylistRowUpdate {
    // Rows to delete, by their index before the update, ascending.
    std::vector<int> removed;
    // Entries to append after the kept rows, in order.
    std::vector<PlaylistEntry> appended;
};

// Walks the rows and the entries together: a row whose text equals the display name of the
// entry at the current index (exact case) is kept, any other row is deleted.
PlaylistRowUpdate playlistRowUpdate(std::span<const std::string> rowTexts,
                                    std::span<const PlaylistEntry> entries);

} // namespace kav
