#pragma once
// Which commands of the library windows are enabled: most need a selected row, Rename
// exactly one, the autoplay-time items of the Announcement Control window a shown
// announcement or a selected time.
#include "control/LibraryKind.h"

namespace kav {

struct LibraryFacts {
    int selectedRows = 0;
    int selectedTimes = 0;          // of the autoplay list
    bool shownAnnouncement = false; // one announcement's times and script are shown
};

bool libraryCommandEnabled(LibraryKind kind, int id, const LibraryFacts& facts);

} // namespace kav
