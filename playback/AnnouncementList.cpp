/*
 * Collects the announcements offered for manual play and packs them into the fixed-size records of
 * the list file. Selection reads the folder once and sorts by order through a map; encoding then
 * writes each entry into a buffer sized beforehand.
 */
#include "playback/AnnouncementList.h"

#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "core/LittleEndianWriter.h"

#include <algorithm>
#include <map>
#include <span>

namespace kav {

std::vector<AnnouncementListEntry> announcementListEntries(std::string_view announcementsFolder,
                                                           Moment now) {
    // One pass instead of one scan per order: the first record met holds each order.
    std::map<int, std::string> byOrder;
    for (const std::string& record : LibraryScan(announcementsFolder)) {
        const int order = annOrder(record);
        // try_emplace keeps the record already there, so later ones with the same order are
        // ignored.
        if (order > kOrderNotPlaced) byOrder.try_emplace(order, record);
    }
    std::vector<AnnouncementListEntry> entries;
    for (const auto& [order, record] : byOrder) {
        const Moment expire = itemExpire(record);
        // Tested after one record per order was chosen: if that one has expired or is not for
        // manual play, its order stays empty and no duplicate takes its place.
        if (expire != kDateNotSet && !isYearlyDate(expire) && expire <= now) continue;
        if (!annManualPlay(record)) continue;
        AnnouncementListEntry e;
        e.confirm = annConfirmPlay(record);
        e.name = itemDisplayName(record);
        e.script = readItemScript(record).value_or(std::string());
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string encodeAnnouncementList(const std::vector<AnnouncementListEntry>& entries, Moment now) {
    // Two entries make 8 + 2 * 292 = 592 bytes.
    std::string bytes(kAnnouncementListHeaderBytes + kAnnouncementListEntryBytes * entries.size(),
                      '\0');
    LittleEndianWriter out(std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
    out.u32(0);
    out.i32(int32_t(now));
    for (const AnnouncementListEntry& e : entries) {
        out.u32(e.confirm ? 1 : 0);
        // Without a zero byte find() gives npos and the whole text is kept; the limit of 31 in a
        // field of 32 leaves a closing zero.
        out.text(std::string_view(e.name).substr(0, e.name.find('\0')), 32, 31);
        out.text(std::string_view(e.script).substr(0, e.script.find('\0')), 256, 255);
    }
    return bytes;
}

} // namespace kav
