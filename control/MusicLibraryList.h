#pragma once
// The Music Library chooser without its window: the tracks offered, by their music/order,
// and adding the chosen ones to the playlist.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class PlayerController;

struct MusicLibraryTrack {
    std::string name;   // the display name
    std::string record; // the record's full path
    int order = -1;
};

// Every record of the Music folder: those with a music/order placed by it (compared
// unsigned, after the rows of equal or smaller order), then those without one in scan
// order (a track only gets an order when the Music Control window lists it, and a new
// track must still be offered).
std::vector<MusicLibraryTrack> musicLibraryTracks(std::string_view musicFolder);

// For each chosen record in order: notes it played now and appends it to the playlist as
// music with no play time. Returns how many were appended.
int addTracksToPlaylist(PlayerController& player, std::span<const std::string> records);

} // namespace kav
