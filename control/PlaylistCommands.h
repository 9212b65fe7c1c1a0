#pragma once
// The user's playlist commands of the main window, on the controller: manual play of
// announcements, removing, clearing and moving entries, the Stop and Restart commands,
// saving and loading playlist files and the loop mode. Announcements are named by their
// display name in the instance's Announcements folder.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class PlayerController;

// Whether the announcement may be played by hand now: it is valid at this moment (else
// the "Announcement Not Current" message) and, with `confirmplay`, the user confirms it.
bool checkManualPlay(PlayerController& player, std::string_view name);

// Play Announcement Now, Next and at End (the first selected announcement).
void playAnnouncementNow(PlayerController& player, std::string_view name);
void playAnnouncementNext(PlayerController& player, std::string_view name);
void playAnnouncementAtEnd(PlayerController& player, std::string_view name);
// Add Announcement to Playlist at Top / at Bottom, every selected one in list order.
void addAnnouncementsAtTop(PlayerController& player, std::span<const std::string> names);
void addAnnouncementsAtBottom(PlayerController& player, std::span<const std::string> names);

// Remove File(s) from Playlist: the first entry of each selected row's text.
void removeFromPlaylist(PlayerController& player, std::span<const std::string> rowTexts);
// Clear Playlist; with `confirm` the user is asked first.
void clearPlaylist(PlayerController& player, bool confirm);
// Player Stop (asks the password for "Stop Player") and Player Restart commands, appended.
void addPlayerStopCommand(PlayerController& player);
void addPlayerRestartCommand(PlayerController& player);

// Moves the selected rows (ascending indexes) one up or down; neighbours move together.
// Entries are rebuilt from the library, so a moved entry loses its exact time. Commands
// and remote announcements cannot be moved (the "KAV Move Item Error" message). Returns
// the selection after the move.
std::vector<int> moveSelected(PlayerController& player, std::vector<int> selected, bool up);

// Save Playlist and Load Playlist (which asks the password for "Manual Add Music Track");
// both remember the file's folder in `playlistdir`.
bool savePlaylistFile(PlayerController& player, std::string_view file);
int loadPlaylistFile(PlayerController& player, std::string_view file);

// Loop Playlist: switching it on turns random auto-play off, after a question when that
// was on.
void toggleLoop(PlayerController& player);

} // namespace kav
