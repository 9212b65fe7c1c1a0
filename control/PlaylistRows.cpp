#include "control/PlaylistRows.h"

#include <cstdio>

namespace kav {

std::string playLengthText(int32_t ms) {
    const int64_t seconds = (int64_t(ms < 0 ? 0 : ms) + 500) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%.2d", int(seconds / 60), int(seconds % 60));
    return text;
}

std::string playlistSummaryText(int count, int64_t totalMs) {
    if (count <= 0) return {};
    const int64_t seconds = (totalMs < 0 ? 0 : totalMs) / 1000;
    char text[96];
    std::snprintf(text, sizeof text, "Number of tracks in list: %d / Total play time: %.2d:%.2d ",
                  count, int(seconds / 60), int(seconds % 60));
    return text;
}

PlaylistRowUpdate playlistRowUpdate(std::span<const std::string> rowTexts,
                                    std::span<const PlaylistEntry> entries) {
    PlaylistRowUpdate update;
    size_t entry = 0;
    for (size_t row = 0; row < rowTexts.size(); ++row) {
        if (entry < entries.size() && rowTexts[row] == entries[entry].displayName())
            ++entry;
        else
            update.removed.push_back(int(row));
    }
    update.appended.assign(entries.begin() + std::ptrdiff_t(entry), entries.end());
    return update;
}

} // namespace kav
