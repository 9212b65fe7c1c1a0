#include "control/PlaylistCommands.h"

#include "control/PasswordLock.h"
#include "control/PlayerController.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "playback/PlaylistEntry.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace kav {
namespace {

std::string announcementRecord(PlayerController& player, std::string_view name) {
    return itemRecordPath(player.paths().announcementsFolder, name);
}

PlaylistEntry announcementEntry(PlayerController& player, std::string_view name) {
    return makeItemEntry(kCategoryAnnouncement, announcementRecord(player, name), 0);
}

Question::Answer ask(PlayerController& player, std::string title, std::string text,
                     Question::Buttons buttons, Question::Icon icon) {
    Question q;
    q.title = std::move(title);
    q.text = std::move(text);
    q.buttons = buttons;
    q.icon = icon;
    // The default must be one of the buttons shown: yesNoCancel has no OK, and the other sets used
    // here have no Yes.
    q.defaultAnswer =
        buttons == Question::Buttons::yesNoCancel ? Question::Answer::yes : Question::Answer::ok;
    return player.view().ask(q);
}

// The entry a row stands for, made again from the library; nothing for commands and
// remote announcements, which have no library item.
std::optional<PlaylistEntry> rebuiltEntry(PlayerController& player, const PlaylistEntry& row) {
    if (!row.isFile()) return std::nullopt;
    const std::string name = row.displayName();
    if (row.category() == kCategoryAnnouncement)
        return makeItemEntry(kCategoryAnnouncement, announcementRecord(player, name), 0);
    if (row.category() == kCategoryMusic)
        return makeItemEntry(kCategoryMusic, itemRecordPath(player.paths().musicFolder, name), 0);
    return std::nullopt;
}

std::string folderOf(std::string_view file) {
    return std::filesystem::path(file).parent_path().string();
}

} // namespace

bool checkManualPlay(PlayerController& player, std::string_view name) {
    const std::string record = announcementRecord(player, name);
    // Validity comes first, so the user is not asked to confirm an announcement that is then
    // turned down. It is judged by the controller's clock, which keeps it in step with a simulated
    // time. The answer to this message is ignored, as either button ends the attempt.
    if (!isItemValidNow(record, player.clock().now())) {
        ask(player, "Announcement Not Current",
            "The selected announcement is not current.\n\nTo change date time validity of "
            "announcements, use the Announcements Control window.",
            Question::Buttons::okCancel, Question::Icon::question);
        return false;
    }
    if (annConfirmPlay(record)) {
        const std::string text =
            "Please confirm play of announcement \"" + std::string(name) + "\".";
        if (ask(player, "Confirm Play", text, Question::Buttons::okCancel,
                Question::Icon::question) != Question::Answer::ok)
            return false;
    }
    return true;
}

void playAnnouncementNow(PlayerController& player, std::string_view name) {
    if (checkManualPlay(player, name)) player.playNow(announcementRecord(player, name));
}

void playAnnouncementNext(PlayerController& player, std::string_view name) {
    if (checkManualPlay(player, name))
        player.playlist().insertEntry(announcementEntry(player, name), 0);
}

void playAnnouncementAtEnd(PlayerController& player, std::string_view name) {
    if (checkManualPlay(player, name))
        player.playlist().appendEntry(announcementEntry(player, name));
}

void addAnnouncementsAtTop(PlayerController& player, std::span<const std::string> names) {
    // Each name passes its own check, so one that is refused is left out and the rest still go in.
    // Every insertion is at index 0: adding A and then B leaves B ahead of A.
    for (const std::string& name : names) playAnnouncementNext(player, name);
}

void addAnnouncementsAtBottom(PlayerController& player, std::span<const std::string> names) {
    for (const std::string& name : names) playAnnouncementAtEnd(player, name);
}

void removeFromPlaylist(PlayerController& player, std::span<const std::string> rowTexts) {
    // Rows are found by text, not by index, so an earlier removal cannot shift the target of a
    // later one.
    for (const std::string& text : rowTexts) player.playlist().removeFirstByName(text);
}

void clearPlaylist(PlayerController& player, bool confirm) {
    if (player.playlist().count() == 0) return;
    if (confirm &&
        ask(player, "Confirm Playlist Clear",
            "Are you sure you want to remove all files in the playlist?",
            Question::Buttons::okCancel, Question::Icon::question) != Question::Answer::ok)
        return;
    player.playlist().clear();
}

void addPlayerStopCommand(PlayerController& player) {
    if (player.askPassword(kLockStopPlayer))
        player.playlist().appendEntry(makeCommandEntry(kPlayerStopText));
}

void addPlayerRestartCommand(PlayerController& player) {
    player.playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
}

std::vector<int> moveSelected(PlayerController& player, std::vector<int> selected, bool up) {
    Playlist& playlist = player.playlist();
    std::sort(selected.begin(), selected.end());
    const int rows = playlist.count();
    if (selected.empty()) return selected;
    // For a block of neighbours this finds the edge: with 5 rows and {3, 4} selected, 3 + 2 >= 5,
    // so moving down does nothing. A selection with gaps can pass, and the bounds test in the loop
    // then stops it.
    if (up ? selected.front() <= 0 : selected.front() + int(selected.size()) >= rows)
        return selected;

    std::vector<int> order = selected;
    // The row nearest the target edge goes first, so each later one moves into a place already
    // vacated. Moving {1, 2} down takes 2 to 3, then 1 to 2, giving {2, 3}; the other way round,
    // row 1 would be swapped with its selected neighbour.
    if (!up) std::reverse(order.begin(), order.end());
    for (const int i : order) {
        const int j = up ? i - 1 : i + 1;
        // Read again for each step, because the swap before it changed which entry stands at which
        // index.
        const std::vector<PlaylistEntry> now = playlist.snapshot();
        if (i >= int(now.size()) || j < 0 || j >= int(now.size())) break;
        const std::optional<PlaylistEntry> a = rebuiltEntry(player, now[size_t(i)]);
        const std::optional<PlaylistEntry> b = rebuiltEntry(player, now[size_t(j)]);
        if (!a || !b) {
            ask(player, "KAV Move Item Error",
                "The KAV Stop and Restart commands cannot be moved. You must either remove "
                "and re-insert them, or move other announcements and music around them.",
                Question::Buttons::ok, Question::Icon::stop);
            break;
        }
        const int low = std::min(i, j);
        // The higher index goes first, since removing low would shift the other row down to low.
        // With i = 2 and j = 1, low is 1: a goes in at 1 and b at 2, so the selected row ends up
        // above.
        playlist.removeEntryAt(low + 1);
        playlist.removeEntryAt(low);
        playlist.insertEntry(i < j ? *b : *a, low);
        playlist.insertEntry(i < j ? *a : *b, low + 1);
        // Updated after each finished swap, so a break later in the loop still returns the true
        // positions of the rows already moved.
        std::replace(selected.begin(), selected.end(), i, j);
    }
    return selected;
}

bool savePlaylistFile(PlayerController& player, std::string_view file) {
    writeKey(player.settingsFile(), setting::playlistDir, folderOf(file));
    return player.playlist().savePlaylist(file);
}

int loadPlaylistFile(PlayerController& player, std::string_view file) {
    if (!player.askPassword(kLockManualAddMusic)) return 0;
    writeKey(player.settingsFile(), setting::playlistDir, folderOf(file));
    return player.playlist().loadPlaylist(file);
}

void toggleLoop(PlayerController& player) {
    const std::string& settings = player.settingsFile();
    if (readKey(settings, setting::sequence) || readKey(settings, setting::autoSelectMusic)) {
        if (ask(player, "KAV Ambiora",
                "You have set KAV to auto-play random announcements and/or music. Switching "
                "on the playlist loop mode will disable the random auto-play. Are you sure you "
                "want to proceed?\n\nGo to File -> Settings -> Music & Announcments to manually "
                "disable auto-play announcements and music.",
                Question::Buttons::yesNoCancel,
                Question::Icon::question) != Question::Answer::yes) {
            player.view().refreshState();
            return;
        }
    }
    writeKey(settings, setting::sequence, false);
    writeKey(settings, setting::autoSelectMusic, false);
    writeKey(settings, setting::playlistLoop, !readKey(settings, setting::playlistLoop));
    player.view().refreshState();
}

} // namespace kav
