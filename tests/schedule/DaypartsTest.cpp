#include "schedule/Dayparts.h"

#include "core/IniFile.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace kav::test {
namespace {

// One bit per weekday, with Monday at bit 1, so 127 is the whole week.
constexpr int kMonday = 1 << 1;
constexpr int kTuesday = 1 << 2;

int32_t hms(int h, int m = 0, int s = 0) {
    return h * 3600 + m * 60 + s;
}

struct Entry {
    int32_t start;
    int32_t end;
    int days;
    Db volume;
};

class Dayparts : public ::testing::Test {
protected:
    void plan(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            const int i = addDaypart(file);
            setDaypartStart(file, i, e.start);
            setDaypartEnd(file, i, e.end);
            setDaypartDays(file, i, e.days);
            setDaypartVolume(file, i, e.volume);
        }
    }
    Db volumeAt(int32_t secs, int dayBit = kMonday) {
        int32_t until = 300;
        return currentVolume(file, secs, dayBit, until);
    }

    TempFolder folder{"daypart"};
    std::string file = folder.file("settings.ini");
};

// Where a negative entry applies, the lowest one wins; otherwise the highest does. The winner is
// added to the master volume and the sum is held within -127 and 127: silence with +10 gives -127
// + 10 = -117, and 100 + 100 gives 127.
TEST_F(Dayparts, OverlapsCutBeatsBoostAndDeepestCutWins) {
    const struct {
        const char* what;
        std::vector<Entry> entries;
        Db master;
        int32_t at;
        Db expected;
    } cases[] = {
        {"no entries", {}, 4, hms(12), 4},
        {"night cut at 23:30", {{hms(22), hms(6), 127, -10}}, 0, hms(23, 30), -10},
        {"night cut at 05:59:59", {{hms(22), hms(6), 127, -10}}, 0, hms(5, 59, 59), -10},
        {"night cut over at 06:00", {{hms(22), hms(6), 127, -10}}, 0, hms(6), 0},
        {"start second is inside", {{hms(9), hms(17), 127, 5}}, 0, hms(9), 5},
        {"end second is outside", {{hms(9), hms(17), 127, 5}}, 0, hms(17), 0},
        {"empty range", {{hms(9), hms(9), 127, 5}}, 0, hms(9), 0},
        {"+6 and -3", {{0, 86400, 127, 6}, {0, 86400, 127, -3}}, 0, hms(12), -3},
        {"+6 and +3", {{0, 86400, 127, 3}, {0, 86400, 127, 6}}, 0, hms(12), 6},
        {"-3 and -12", {{0, 86400, 127, -3}, {0, 86400, 127, -12}}, 0, hms(12), -12},
        {"other weekday", {{0, 86400, kTuesday, -20}}, 0, hms(12), 0},
        {"mask 255 is every day", {{0, 86400, 255, -20}}, 0, hms(12), -20},
        {"off with master +10", {{0, 86400, 127, kDbSilence}}, 10, hms(12), -117},
        {"clamped high", {{0, 86400, 127, 100}}, 100, hms(12), 127},
        {"clamped low", {{0, 86400, 127, kDbSilence}}, -100, hms(12), -127},
    };
    for (const auto& c : cases) {
        TempFolder own{"daypart"};
        // A file of its own per case, since plan adds to the entries already there.
        file = own.file("settings.ini");
        iniSetDb(file, "settings", "mastervolume", c.master);
        plan(c.entries);
        EXPECT_EQ(volumeAt(c.at), c.expected) << c.what;
    }
}

// The levels follow (db + 36) * 1424, held between 0 and 65535: 10 dB gives 46 * 1424 = 65504, and
// 11 dB would give 66928.
TEST_F(Dayparts, DeviceScale) {
    const struct {
        Db db;
        uint16_t level;
    } cases[] = {{-127, 0},   {-117, 0},   {-36, 0},    {-35, 1424}, {0, 51264},
                 {10, 65504}, {11, 65535}, {12, 65535}, {127, 65535}};
    for (const auto& c : cases) EXPECT_EQ(deviceVolumeLevel(c.db), c.level) << c.db;
}

// The distance starts at 300 seconds, and a start or end counts only when nearer. Finding none
// leaves 300 and a rearm of 0; a distance found is turned into milliseconds. At 13:50 on Tuesday
// the start at 13:59 is 540 seconds off, too far.
TEST_F(Dayparts, NextBoundaryRearmsTheVolumeTimer) {
    plan({{hms(14), hms(16), kMonday, -6},
          {hms(13, 59), hms(20), kTuesday, -6},
          {hms(10), hms(13, 58, 30), kMonday, 3}});
    const struct {
        int32_t at;
        int dayBit;
        int32_t untilNext;
        int64_t rearmMs;
    } cases[] = {
        {hms(13, 58), kMonday, 30, 30000},     // the end at 13:58:30 is nearest
        {hms(13, 58, 30), kMonday, 90, 90000}, // ends already passed are ignored
        {hms(13, 58), kTuesday, 60, 60000},    // only Tuesday's entry applies
        {hms(13, 50), kTuesday, 300, 0},       // nothing within five minutes
        {hms(13, 55), kTuesday, 240, 240000},
        {hms(14, 0), kMonday, 300, 0}, // the start is now, not ahead
        {hms(15, 59, 59), kMonday, 1, 1000},
    };
    for (const auto& c : cases) {
        const DaypartReading r = readDaypartVolume(file, c.at, c.dayBit);
        EXPECT_EQ(r.untilNext, c.untilNext) << c.at << " day " << c.dayBit;
        EXPECT_EQ(r.rearmTimerMs, c.rearmMs) << c.at << " day " << c.dayBit;
    }
    // untilNext only ever shrinks.
    int32_t until = 10;
    // The next boundary is 30 seconds off, farther than the 10 passed in.
    currentVolume(file, hms(13, 58), kMonday, until);
    EXPECT_EQ(until, 10);
}

TEST_F(Dayparts, DeleteMovesLaterEntriesDown) {
    plan({{hms(1), hms(2), 3, -1}, {hms(3), hms(4), 5, -2}, {hms(5), hms(6), 7, -3}});
    deleteDaypart(file, 1);
    ASSERT_EQ(daypartCount(file), 2);
    EXPECT_EQ(daypartStart(file, 1), hms(5));
    EXPECT_EQ(daypartEnd(file, 1), hms(6));
    EXPECT_EQ(daypartDays(file, 1), 7);
    EXPECT_EQ(daypartVolume(file, 1), -3);
    EXPECT_EQ(daypartStart(file, 0), hms(1));
    // The entry from index 2 now sits at 1. Its old keys must be gone and not just lie beyond the
    // count, and a raw read shows the keys themselves.
    for (const char* suffix : {"start", "end", "days", "volume"})
        EXPECT_FALSE(iniGetRaw(file, "daypart", indexedKey("daypart", 2, suffix))) << suffix;

    deleteDaypart(file, 2); // out of range: nothing
    deleteDaypart(file, -1);
    EXPECT_EQ(daypartCount(file), 2);
    // The remaining entry moves down to 0, so the same index is deleted twice.
    deleteDaypart(file, 0);
    deleteDaypart(file, 0);
    EXPECT_EQ(daypartCount(file), 0);
}

// Plans whose count does not match the keys one to one. A huge count costs nothing: the
// test would run for hours if a reader went up to it.
TEST_F(Dayparts, EntriesAreTheKeysPresentWhateverTheCount) {
    const struct {
        const char* name;
        const char* section; // the daypart section's lines
        int32_t at;
        Db volume;
        int32_t untilNext;
    } cases[] = {
        {"a huge count",
         "count=2000000000\r\ndaypart0start=09:00:00\r\ndaypart0end=17:00:00\r\n"
         "daypart0volume=-6dB\r\n",
         hms(16, 58), -6, 120},
        {"a huge count, the entry at its end",
         "count=2000000000\r\ndaypart1999999999start=09:00:00\r\n"
         "daypart1999999999end=17:00:00\r\ndaypart1999999999volume=3dB\r\n",
         hms(12), 3, 300},
        {"keys above the count are no entry",
         "count=1\r\ndaypart1start=09:00:00\r\n"
         "daypart1volume=-6dB\r\n",
         hms(12), 0, 300},
        {"a gap in the middle",
         "count=3\r\ndaypart2start=08:00:00\r\ndaypart2end=20:00:00\r\n"
         "DAYPART2VOLUME=-9dB\r\n",
         hms(19, 59), -9, 60},
        // Entries without keys are the defaults, the whole day: their end at midnight is
        // a boundary as it always was.
        {"entries without keys", "count=2000000000\r\n", hms(23, 58), 0, 120},
        {"odd names are no keys",
         "count=3\r\ndaypart01volume=-6dB\r\ndaypart-1volume=-6dB\r\n"
         "daypartvolume=-6dB\r\ndaypart1volumes=-6dB\r\n",
         hms(12), 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own{"daypart"};
        file = own.file("settings.ini");
        std::ofstream(file) << "[daypart]\r\n" << c.section;
        const DaypartReading r = readDaypartVolume(file, c.at, kMonday);
        EXPECT_EQ(r.volume, c.volume);
        EXPECT_EQ(r.untilNext, c.untilNext);
    }
}

TEST_F(Dayparts, DeleteMovesTheKeysPresentWhateverTheCount) {
    std::ofstream(file) << "[daypart]\r\ncount=2000000000\r\ndaypart0start=01:00:00\r\n"
                           "daypart2volume=-2dB\r\ndaypart3start=03:00:00\r\n"
                           "daypart3days=5\r\ndaypart1999999999volume=-9dB\r\n";
    deleteDaypart(file, 0);
    EXPECT_EQ(daypartCount(file), 1999999999);
    EXPECT_EQ(daypartVolume(file, 1), -2);
    EXPECT_EQ(daypartStart(file, 2), hms(3));
    EXPECT_EQ(daypartDays(file, 2), 5);
    EXPECT_EQ(daypartVolume(file, 1999999998), -9);
    // Nothing is left behind where an entry was, and the gaps stay gaps.
    IniFile after = IniFile::load(file);
    std::vector<std::string> keys;
    for (const IniFile::KeyValue& e : after.entries("daypart")) keys.emplace_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "daypart1volume", "daypart2start",
                                              "daypart2days", "daypart1999999998volume"}));
}

TEST_F(Dayparts, DefaultsOfANewEntry) {
    const int i = addDaypart(file);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(daypartStart(file, i), 0);
    EXPECT_EQ(daypartEnd(file, i), 86400);
    EXPECT_EQ(daypartDays(file, i), 127);
    EXPECT_EQ(daypartVolume(file, i), 0);
    // The eighth bit is dropped, so 255 reads back as 127.
    setDaypartDays(file, i, 255);
    EXPECT_EQ(daypartDays(file, i), 127);
    setDaypartVolume(file, i, kDbSilence);
    EXPECT_EQ(iniGetRaw(file, "daypart", "daypart0volume"), "--dB");
}

} // namespace
} // namespace kav::test
