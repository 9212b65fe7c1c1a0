#pragma once
// The column texts of the library windows' lists: one row per record, read through the
// record getters. The texts are the windows' own ("1-3-4", "sMTWTFs", "Auto-Exact").
#include "control/LibraryKind.h"
#include "core/Clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// A list column: its title, its width in pixels and the widest text it usually shows (a
// window with a larger font widens the column to fit it).
struct ItemColumn {
    const char* title;
    int width;
    const char* widest = "";
};
// The columns of the Announcement Control (11) or Music Control (10) list.
std::vector<ItemColumn> itemColumns(LibraryKind kind);

// Column indexes both lists share.
enum ItemColumnIndex : int {
    kColumnName = 0,
    kColumnDuration,
    kColumnRotation,
    kColumnCueIn,
    kColumnCueOut,
    kColumnCommence,
    kColumnExpire,
    kColumnDayTime,
    kColumnWeekDays,
    kColumnZones,                  // announcements
    kColumnPlayModes,              // announcements
    kColumnLogData = kColumnZones, // music
};

// "%ld:%.2ld:%.2ld" of the length plus 500 ms in whole seconds, "-" in front when negative.
std::string durationText(int32_t ms);
// "%d%%".
std::string rotationText(int32_t percent);
// "%ld:%.2ld:%.2ld.%.1ld" of the time plus 50 ms in whole tenths.
std::string cueText(int32_t ms);
// "%.2d:%.2d:%.2d".
std::string timeOfDayText(int32_t seconds);
// "Not Set"; a full date as "YYYY-MM-DD HH:MM:SS" local; a yearly date as "MM-DD HH:MM:SS
// every year".
std::string itemDateColumnText(Moment date);
// "Entire Day" for 0..86400, else "HH:MM:SS-HH:MM:SS".
std::string dayTimeText(int32_t start, int32_t end);
// "All" for 127, else S M T W T F S, upper case for the days set.
std::string weekDaysText(int mask);
// "All" for 65535, else the zone numbers joined by "-".
std::string zonesText(int mask);
// "Auto", "Exact", "Manual", "Confirm" of those on, joined by "-"; "No modes set".
std::string playModesText(bool sequence, bool exactTime, bool manualPlay, bool confirmPlay);
// The Music Log Data column: the log text, or the display name when it is empty.
std::string musicLogColumnText(std::string_view record);

// One row of a library list, read from its record.
struct ItemRow {
    std::string record;
    int order = -1; // the row's item data
    int32_t lengthMs = 0;
    std::vector<std::string> cells;
    // The record and audio files as they were when the row was read (ItemList::reload).
    std::string audio;
    uint64_t stamp = 0;
};
// The row's cells; `order` as the record holds it (-1 when it has none).
ItemRow readItemRow(LibraryKind kind, std::string_view record);

// The record's order key: ann/order or music/order.
int itemOrder(LibraryKind kind, std::string_view record);
bool setItemOrder(LibraryKind kind, std::string_view record, int order);

} // namespace kav
