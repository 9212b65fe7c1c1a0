#pragma once
// "KAV Announcement and Music Sample Files": the files of the data root's
// Announcements_Samples and Music_Samples folders are copied into the default player's
// Announcements and Music folders; a copy that fails is tried again from the program's
// folder. The user is told how it went, and a successful load asks to restart.
#include <string>
#include <string_view>

namespace kav {

class PlayerController;

// Copies the sample files; false when a file could be copied from neither place.
bool copySampleFiles(std::string_view dataRoot, std::string_view programFolder);

// The command: the copy, then the message; OK on success ends the program.
void loadSampleFiles(PlayerController& player, std::string_view programFolder);

} // namespace kav
