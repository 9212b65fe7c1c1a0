/*
 * Builds the sorted list of manual-play announcements from the records on disk and finds in it the
 * row that a hot key plays. manualPlayList() filters the records and fills the rows;
 * hotAnnouncementRow() searches such rows by first letter and validity. playHotAnnouncement()
 * joins the two and hands the name found to playAnnouncementNow(). No list is kept between calls,
 * so each hot key scans the folder again.
 */
#include "control/ManualPlayList.h"

#include "control/PlayerController.h"
#include "control/PlaylistCommands.h"
#include "control/PlaylistRows.h"
#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"

#include <algorithm>
#include <cctype>

namespace kav {

std::vector<ManualAnnouncement> manualPlayList(std::string_view announcementsFolder, Moment now) {
    std::vector<ManualAnnouncement> rows;
    for (const std::string& record : LibraryScan(announcementsFolder)) {
        if (!annManualPlay(record)) continue;
        const Moment expire = itemExpire(record);
        // A record whose expire equals `now` is already left out; 0 and yearly dates are not
        // compared with `now`.
        if (expire != 0 && !isYearlyDate(expire) && expire <= now) continue;
        ManualAnnouncement row;
        row.name = itemDisplayName(record);
        row.record = record;
        row.length = playLengthText(itemPlayLengthMs(record));
        row.order = annOrder(record);
        // Before the first row of a greater order: equal orders stay in folder order.
        const auto at = std::upper_bound(
            rows.begin(), rows.end(), row.order,
            [](int order, const ManualAnnouncement& r) { return order < r.order; });
        rows.insert(at, std::move(row));
    }
    return rows;
}

std::string announcementScriptText(std::string_view record) {
    return readItemScript(record).value_or(std::string());
}

std::optional<size_t> hotAnnouncementRow(std::span<const ManualAnnouncement> rows, char key,
                                         Moment now) {
    // toupper() is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast here and for the name.
    const char wanted = char(std::toupper(static_cast<unsigned char>(key)));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& name = rows[i].name;
        if (name.empty() || char(std::toupper(static_cast<unsigned char>(name[0]))) != wanted)
            continue;
        // With key 'a' and the rows "Alarm" (not valid now) and "advert" (valid), row 0 is passed
        // over and 1 returned.
        if (isItemValidNow(rows[i].record, now)) return i;
    }
    return std::nullopt;
}

void playHotAnnouncement(PlayerController& player, char key) {
    // One moment serves both the list and the validity check, so the two cannot disagree about the
    // time.
    const Moment now = player.clock().now();
    const std::vector<ManualAnnouncement> rows =
        manualPlayList(player.paths().announcementsFolder, now);
    if (const std::optional<size_t> row = hotAnnouncementRow(rows, key, now))
        playAnnouncementNow(player, rows[*row].name);
}

} // namespace kav
