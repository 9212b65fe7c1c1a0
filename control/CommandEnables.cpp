/*
 * Collects the state that the main window's commands depend on into one WindowFacts and answers
 * from that alone. commandEnabled and stopButtonPressed never look at the player themselves, so
 * the facts must be gathered anew after a change.
 */
#include "control/CommandEnables.h"

#include "control/CommandIds.h"
#include "control/PlayerReadout.h"
#include "core/SettingKeys.h"

namespace kav {

WindowFacts windowFacts(const PlayerReadout& player, int manualSelected, int playlistSelected) {
    WindowFacts f;
    f.manualSelected = manualSelected;
    f.playlistSelected = playlistSelected;
    f.playlistRows = int(player.playlistSnapshot().size());
    f.playerOn = player.playerOn();
    f.suspended = player.suspended();
    const std::string& settings = player.paths().settingsFile;
    f.micPageEnabled = readKey(settings, setting::micPage);
    f.viewAnnouncements = readKey(settings, setting::viewAnnouncements);
    return f;
}

bool commandEnabled(int id, const WindowFacts& f) {
    using namespace command;
    // Tray and button ids become their menu id first, so 3015 and 405 are both judged by the kStop
    // rule.
    switch (canonicalCommand(id)) {
    case kPlayNow:
    case kPlayNext:
    case kPlayAtEnd:
    case kAddAtTop:
    case kAddAtBottom:
        return f.manualSelected > 0;
    case kRemoveFromPlaylist:
    case kMoveUp:
    case kMoveDown:
        return f.playlistSelected > 0;
    case kSelectAll:
    case kSavePlaylist:
    case kClearPlaylist:
        return f.playlistRows > 0;
    case kStop:
        // A suspended player can still be stopped, whereas kSkip below needs it to be on.
        return f.playerOn || f.suspended;
    case kSkip:
        return f.playerOn;
    case kButtonMicPage:
        return f.micPageEnabled;
    case kViewMicPageButton:
        return f.viewAnnouncements && f.micPageEnabled;
    default:
        return true;
    }
}

bool stopButtonPressed(const WindowFacts& f) {
    return !(f.playerOn || f.suspended);
}

} // namespace kav
