// The library lists' column texts, read from records.
#include "control/ItemColumns.h"
#include "core/ItemDate.h"
#include "tests/control/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;

TEST(ItemColumns, TextsOfSingleValues) {
    EXPECT_EQ(durationText(0), "0:00:00");
    // Whole seconds are rounded at the half: 1499 ms gives 1 s and 1500 ms gives 2 s. For -5000
    // the expected 4 s is what adding 500 and cutting towards zero gives: -4500 ms.
    EXPECT_EQ(durationText(1499), "0:00:01");
    EXPECT_EQ(durationText(1500), "0:00:02");
    EXPECT_EQ(durationText(3723000), "1:02:03");
    EXPECT_EQ(durationText(-5000), "-0:00:04");
    EXPECT_EQ(cueText(0), "0:00:00.0");
    // Cue times round the same way to tenths: 1549 stays at 1.5 and 1550 becomes 1.6.
    EXPECT_EQ(cueText(1549), "0:00:01.5");
    EXPECT_EQ(cueText(1550), "0:00:01.6");
    EXPECT_EQ(cueText(61000), "0:01:01.0");
    EXPECT_EQ(rotationText(35), "35%");
    EXPECT_EQ(weekDaysText(127), "All");
    // Bit 0 is the first letter, Sunday, and a set bit makes its letter a capital. 0b0111110 sets
    // bits 1 to 5, so Monday to Friday are capitals.
    EXPECT_EQ(weekDaysText(0b0111110), "sMTWTFs");
    EXPECT_EQ(weekDaysText(0b1000001), "SmtwtfS");
    EXPECT_EQ(weekDaysText(0), "smtwtfs");
    EXPECT_EQ(zonesText(65535), "All");
    // Bit n stands for zone n + 1: 0b1101 has bits 0, 2 and 3, which gives 1-3-4.
    EXPECT_EQ(zonesText(0b1101), "1-3-4");
    EXPECT_EQ(zonesText(1 << 15), "16");
    EXPECT_EQ(zonesText(0), "");
    EXPECT_EQ(playModesText(true, true, false, false), "Auto-Exact");
    EXPECT_EQ(playModesText(false, false, true, true), "Manual-Confirm");
    EXPECT_EQ(playModesText(false, false, false, false), "No modes set");
    // 86400 is the second at which the day ends, so the range covers all of it.
    EXPECT_EQ(dayTimeText(0, 86400), "Entire Day");
    EXPECT_EQ(dayTimeText(9 * 3600, 17 * 3600 + 30 * 60), "09:00:00-17:30:00");
    EXPECT_EQ(itemDateColumnText(kDateNotSet), "Not Set");
}

// Each case writes keys to a fresh record and expects the whole row.
TEST(ItemColumns, RowsOfRecords) {
    ControllerFixture f;
    installAudioServices();
    struct Case {
        const char* name;
        LibraryKind kind;
        std::function<void(const std::string&)> write;
        std::vector<std::string> cells;
    };
    // Announcement rows have eleven cells and music rows ten: after the weekdays come zones and
    // play modes for the one, the log text for the other. A track without a log text shows its own
    // name there.
    const std::vector<Case> cases = {
        {"Defaults",
         LibraryKind::announcements,
         [](const std::string&) {},
         {"Defaults", "0:00:03", "100%", "0:00:00.0", "0:00:00.0", "Not Set", "Not Set",
          "Entire Day", "All", "All", "Auto-Manual"}},
        {"Weekday promo",
         LibraryKind::announcements,
         [](const std::string& r) {
             setItemRotationRate(r, 50);
             // The cue-in of 250 ms shows as 0.3 and the cue-out of 1049 ms as 1.0.
             setItemCueIn(r, 250);
             setItemCueOut(r, 1049);
             setItemCommence(r, *parseItemDate("01/03/26-08:00:00"));
             setItemExpire(r, *parseItemDate("31/12/26-23:59:59"));
             setItemTimeStart(r, 8 * 3600);
             setItemTimeEnd(r, 20 * 3600);
             setItemDaysOfWeek(r, 0b0111110);
             setAnnZones(r, 0b1101);
             setAnnSequence(r, true);
             setAnnExactTime(r, true);
             setAnnManualPlay(r, false);
         },
         {"Weekday promo", "0:00:03", "50%", "0:00:00.3", "0:00:01.0", "2026-03-01 08:00:00",
          "2026-12-31 23:59:59", "08:00:00-20:00:00", "sMTWTFs", "1-3-4", "Auto-Exact"}},
        {"Yearly",
         LibraryKind::announcements,
         [](const std::string& r) {
             // "YY" makes the date yearly, and its year then reads YYYY in the column.
             setItemCommence(r, *parseItemDate("24/12/YY-00:00:00"));
             setAnnSequence(r, false);
             setAnnManualPlay(r, false);
         },
         {"Yearly", "0:00:03", "100%", "0:00:00.0", "0:00:00.0", "YYYY-12-24 00:00:00", "Not Set",
          "Entire Day", "All", "All", "No modes set"}},
        {"Track",
         LibraryKind::music,
         [](const std::string& r) { setMusicLogText(r, "PRS 123"); },
         {"Track", "0:00:03", "100%", "0:00:00.0", "0:00:00.0", "Not Set", "Not Set", "Entire Day",
          "All", "PRS 123"}},
        {"Unlogged",
         LibraryKind::music,
         [](const std::string&) {},
         {"Unlogged", "0:00:03", "100%", "0:00:00.0", "0:00:00.0", "Not Set", "Not Set",
          "Entire Day", "All", "Unlogged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool music = c.kind == LibraryKind::music;
        // The 2.6 s of audio round up to the 0:00:03 in the duration cell.
        const std::string r = f.item(music, c.name, 2.6, 1000);
        // Must come before readItemRow, which takes the cells from the record.
        c.write(r);
        const ItemRow row = readItemRow(c.kind, r);
        EXPECT_EQ(row.cells, c.cells);
        EXPECT_EQ(row.cells.size(), itemColumns(c.kind).size());
    }
}

} // namespace
} // namespace kav
