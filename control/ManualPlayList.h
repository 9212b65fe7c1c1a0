#pragma once
// The manual-play announcements of the main window: every record of the Announcements
// folder offered for manual play and not expired, sorted by `order` (equal orders in the
// order the folder lists them), with its play length. Built afresh from the files.
#include "core/Clock.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class PlayerController;

struct ManualAnnouncement {
    std::string name;   // the display name
    std::string record; // the record's full path
    std::string length; // "%d:%.2d"
    int order = -1;
};

// Records with `manualplay` true (a missing key counts as true) whose `expire` is not set,
// is a yearly date or lies after `now`.
std::vector<ManualAnnouncement> manualPlayList(std::string_view announcementsFolder, Moment now);

// The script text of a record, "" when it has none.
std::string announcementScriptText(std::string_view record);

// The row a hot key or switch plays: the first whose name begins with `key` (the same
// byte, upper case) and whose announcement is valid at `now`; rows that are not current
// are passed over.
std::optional<size_t> hotAnnouncementRow(std::span<const ManualAnnouncement> rows, char key,
                                         Moment now);

// Plays the hot announcement `key` of the player's list now (with the confirmation of
// announcements marked so): what hardware buttons and number hot keys play. Nothing when
// no row qualifies.
void playHotAnnouncement(PlayerController& player, char key);

} // namespace kav
