#pragma once
// Which of the main window's menu items and buttons are enabled, from the selection, the
// player state and the view settings. The window asks it after every change.
#include <string_view>

namespace kav {

class PlayerReadout;

struct WindowFacts {
    int manualSelected = 0;   // selected rows of the manual announcement list
    int playlistSelected = 0; // selected playlist rows
    int playlistRows = 0;
    bool playerOn = false;
    bool suspended = false;
    bool micPageEnabled = false;   // settings/micpage: paging is set up
    bool viewAnnouncements = true; // view/ann: the left pane is shown
};

// The facts of the player and the settings file; the two selection counts are the
// window's own.
WindowFacts windowFacts(const PlayerReadout& player, int manualSelected, int playlistSelected);

// True when command or button `id` is enabled; ids without a rule always are.
bool commandEnabled(int id, const WindowFacts& facts);
// The Stop button takes the pressed look while the player is neither on nor suspended.
bool stopButtonPressed(const WindowFacts& facts);

} // namespace kav
