/*
 * Turns one library record into the row of texts a list window shows. readItemRow reads the record
 * through its getters and passes each value to a small formatter, most of which need nothing but
 * their arguments. itemColumns builds the matching headings, so the two must list the same columns
 * in the same order, the one ItemColumnIndex names. Music and announcement rows share the first
 * nine cells and differ after them.
 */
#include "control/ItemColumns.h"

#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "platform/LocalTime.h"

#include <cstdio>

namespace kav {
namespace {

constexpr ItemColumn kShared[] = {
    {"Duration", 60, "0:00:00"},
    {"Rotation", 60, "100%"},
    {"Cue In", 70, "0:00:00.0"},
    {"Cue Out", 70, "0:00:00.0"},
    {"Commence Date", 115, "0000-00-00 00:00:00"},
    {"Expire Date", 115, "0000-00-00 00:00:00"},
    {"Day Time", 110, "00:00:00-00:00:00"},
    {"Week Days", 80, "SMTWTFS"},
};

// Formats a count of seconds with one sign in front. The sign is taken off before dividing, or
// each field would print its own minus. `tenths` only switches the fourth field on; its text is
// not printed.
std::string hms(int64_t seconds, const char* tenths = nullptr, int64_t tenth = 0) {
    // Zero seconds cannot carry a sign, so the tenth is asked too: -250 ms reaches here from
    // cueText as 0 and -2 and prints "-0:00:00.2".
    const bool negative = seconds < 0 || (seconds == 0 && tenth < 0);
    if (seconds < 0) seconds = -seconds;
    if (tenth < 0) tenth = -tenth;
    char text[48];
    if (tenths)
        std::snprintf(text, sizeof text, "%s%ld:%.2ld:%.2ld.%.1ld", negative ? "-" : "",
                      long(seconds / 3600), long(seconds / 60 % 60), long(seconds % 60),
                      long(tenth));
    else
        std::snprintf(text, sizeof text, "%s%ld:%.2ld:%.2ld", negative ? "-" : "",
                      long(seconds / 3600), long(seconds / 60 % 60), long(seconds % 60));
    return text;
}

} // namespace

std::vector<ItemColumn> itemColumns(LibraryKind kind) {
    std::vector<ItemColumn> out;
    out.push_back({kind == LibraryKind::music ? "Music Track" : "Announcement", 240});
    out.insert(out.end(), std::begin(kShared), std::end(kShared));
    if (kind == LibraryKind::music) {
        // The branches must push in the order of kColumnZones, kColumnPlayModes and
        // kColumnLogData; the last shares its index with kColumnZones because a list has one or
        // the other.
        out.push_back({"Music Log Data", 200});
    } else {
        out.push_back({"Zones", 120, "1-2-3-4-5-6"});
        out.push_back({"Play Modes", 160, "Auto-Exact-Manual"});
    }
    return out;
}

std::string durationText(int32_t ms) {
    // Widened first so that adding 500 cannot overflow near the largest int32_t. 1499 ms gives 1
    // and 1500 ms gives 2.
    const int64_t seconds = (int64_t(ms) + 500) / 1000;
    return hms(seconds);
}

std::string rotationText(int32_t percent) {
    return std::to_string(percent) + "%";
}

std::string cueText(int32_t ms) {
    // 83460 ms plus 50 is 83510, so 835 tenths: 83 seconds and 5 tenths, shown as "0:01:23.5".
    const int64_t tenths = (int64_t(ms) + 50) / 100;
    return hms(tenths / 10, "t", tenths % 10);
}

std::string timeOfDayText(int32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", int(seconds / 3600), int(seconds / 60 % 60),
                  int(seconds % 60));
    return text;
}

std::string itemDateColumnText(Moment date) {
    if (date == kDateNotSet) return "Not Set";
    char text[64];
    if (isYearlyDate(date)) {
        // A day and time that recur every year: the year is shown as "YYYY".
        const int64_t v = date - kYearlyFirst;
        // Yearly dates count 31 days for each month, so plain division finds the month without a
        // calendar. Day 66 gives 66 / 31 + 1 = 3 and 66 % 31 + 1 = 5, which is 5 March.
        const int64_t day = v / 86400;
        std::snprintf(text, sizeof text, "YYYY-%.2d-%.2d %s", int(day / 31 + 1), int(day % 31 + 1),
                      timeOfDayText(int32_t(v % 86400)).c_str());
        return text;
    }
    const auto f = platform::localFields(date);
    // A moment the platform cannot convert shows the same text as a date that is not set.
    if (!f) return "Not Set";
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", f->year, f->month, f->day,
                  f->hour, f->minute, f->second);
    return text;
}

std::string dayTimeText(int32_t start, int32_t end) {
    if (start == 0 && end == kDayEndSeconds) return "Entire Day";
    return timeOfDayText(start) + "-" + timeOfDayText(end);
}

std::string weekDaysText(int mask) {
    if ((mask & kEveryDay) == kEveryDay) return "All";
    static constexpr char kDays[] = "SMTWTFS";
    std::string out;
    // Bit 0 is Sunday. A day that is off keeps its letter in lower case, so the text stays seven
    // characters long: mask 62 has bits 1 to 5 and gives "sMTWTFs".
    for (int d = 0; d < 7; ++d) out += (mask & (1 << d)) ? kDays[d] : char(kDays[d] - 'A' + 'a');
    return out;
}

std::string zonesText(int mask) {
    if ((mask & kEveryZone) == kEveryZone) return "All";
    std::string out;
    for (int z = 0; z < 16; ++z) {
        // Bit z stands for zone z + 1, so mask 13 (bits 0, 2 and 3) gives "1-3-4". A mask without
        // zones gives an empty text.
        if (!(mask & (1 << z))) continue;
        if (!out.empty()) out += '-';
        out += std::to_string(z + 1);
    }
    return out;
}

std::string playModesText(bool sequence, bool exactTime, bool manualPlay, bool confirmPlay) {
    std::string out;
    auto add = [&out](bool on, const char* name) {
        if (!on) return;
        if (!out.empty()) out += '-';
        out += name;
    };
    add(sequence, "Auto");
    add(exactTime, "Exact");
    add(manualPlay, "Manual");
    add(confirmPlay, "Confirm");
    return out.empty() ? "No modes set" : out;
}

std::string musicLogColumnText(std::string_view record) {
    std::string text = musicLogText(record);
    return text.empty() ? itemDisplayName(record) : text;
}

int itemOrder(LibraryKind kind, std::string_view record) {
    return kind == LibraryKind::music ? musicOrder(record) : annOrder(record);
}

bool setItemOrder(LibraryKind kind, std::string_view record, int order) {
    return kind == LibraryKind::music ? setMusicOrder(record, order) : setAnnOrder(record, order);
}

ItemRow readItemRow(LibraryKind kind, std::string_view record) {
    ItemRow row;
    row.record.assign(record);
    // May be -1 here. ItemList::placeRow then assigns an order and also fills `stamp`, which stays
    // 0 in this function.
    row.order = itemOrder(kind, record);
    row.lengthMs = itemLengthMs(record);
    row.audio = itemAudioPath(record);
    const ItemScheduling s = itemScheduling(record);
    // The position of each cell is its column index; sorting picks cells by that index, so a cell
    // added or moved here needs the same change in itemColumns and the enum.
    row.cells = {itemDisplayName(record),
                 durationText(row.lengthMs),
                 rotationText(itemRotationRate(record)),
                 cueText(itemCueIn(record)),
                 cueText(itemCueOut(record)),
                 itemDateColumnText(s.commence),
                 itemDateColumnText(s.expire),
                 dayTimeText(s.timeStart, s.timeEnd),
                 weekDaysText(s.daysOfWeek)};
    if (kind == LibraryKind::music) {
        row.cells.push_back(musicLogColumnText(record));
    } else {
        row.cells.push_back(zonesText(annZones(record)));
        row.cells.push_back(playModesText(annSequence(record), annExactTime(record),
                                          annManualPlay(record), annConfirmPlay(record)));
    }
    return row;
}

} // namespace kav
