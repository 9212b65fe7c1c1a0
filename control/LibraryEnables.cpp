/*
 * Decides whether a command is usable from its id, the window's kind and the selection counts.
 * Rules common to both windows are settled first, then each kind has its own switch; an id without
 * a rule stays enabled.
 */
#include "control/LibraryEnables.h"

#include "control/LibraryCommandIds.h"

namespace kav {

bool libraryCommandEnabled(LibraryKind kind, int id, const LibraryFacts& f) {
    using namespace libcmd;
    const bool any = f.selectedRows > 0;
    switch (id) {
    case kRename:
        return f.selectedRows == 1;
    case kDuplicate:
    case kDelete:
    case kPlay:
    case kRotationRate:
    case kValidity:
    case kCueTimes:
        return any;
    default:
        break;
    }
    // The kind is tested before the id because both windows use 1029 and 1031: with one row
    // selected and no shown announcement, 1031 is off here but on for music.
    if (kind == LibraryKind::announcements) {
        switch (id) {
        case kZones:
        case kPlayModes:
        case kMoveAnnouncementUp:
        case kMoveAnnouncementDown:
            return any;
        case kAddAutoplayTime:
        case kChangeSynthesized:
            return any && f.shownAnnouncement;
        case kRemoveAutoplayTime:
        case kChangeAutoplayTime:
            return f.shownAnnouncement && f.selectedTimes > 0;
        default:
            return true;
        }
    }
    switch (id) {
    case kMusicLogData:
    case kMoveTrackUp:
    case kMoveTrackDown:
        return any;
    default:
        return true;
    }
}

} // namespace kav
