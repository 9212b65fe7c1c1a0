/*
 * Checks the functions that read, change and judge an item record, an INI-style text file
 * addressed by its path. The fixture gives a test its own folder, a fixed time zone and the path
 * of a record that does not exist yet. Tests then create it through the setters or write its text
 * directly, and compare the getters with the raw keys, so that both the file format and the
 * reading of it are pinned. Later tests turn from the record to the audio file beside it: its
 * path, its length and whether it is held open. The length provider is shared state that outlives
 * a test, so whoever installs one must take it out again.
 */
#include "core/ItemRecord.h"
#include "core/IniFile.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "platform/File.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kav {
namespace {

using test::localMomentOf;

// Clock time as seconds since midnight, the unit of the time getters: hms(12, 30) is 12 * 3600 +
// 30 * 60 = 45000. Nothing is range checked.
constexpr int32_t hms(int h, int m = 0, int s = 0) { return h * 3600 + m * 60 + s; }

class ItemRecordTest : public ::testing::Test {
protected:
    // Moments and written dates are converted through the local zone, so the expected numbers
    // below hold in this zone only.
    test::ScopedZone zone_{test::kBerlinZone};
    test::TempFolder dir_{"itemrecord"};
    // Built from dir_, so it must stay declared after it. Nothing creates the file here; the
    // defaults test and the setter tests start from a missing record.
    std::string record_ = dir_.file("Item.raf");

    // Replaces the whole record. The text is written in binary mode, so the line ends a test
    // spells out reach the file unchanged.
    void writeRecord(const std::string& text) { test::writeText(record_, text); }
};

// No file is written first, so the values here are what the getters fall back to. Together they
// put no limit on an item: the day runs from 0 to 86400, which is 24 hours, and 127 has all seven
// weekday bits set. Index 3 is not listed, as the count is 0, yet autoplayTime still answers
// 12:00.
TEST_F(ItemRecordTest, MissingRecordReadsDefaults) {
    EXPECT_EQ(itemRotationRate(record_), 100);
    EXPECT_EQ(itemCueIn(record_), 0);
    EXPECT_EQ(itemAudioType(record_), kAudioWav);
    EXPECT_EQ(itemAudioUpdate(record_), 0);
    EXPECT_EQ(itemLevel(record_), 0);
    EXPECT_EQ(itemCommence(record_), 0);
    EXPECT_EQ(itemTimeStart(record_), 0);
    EXPECT_EQ(itemTimeEnd(record_), 86400);
    EXPECT_EQ(itemDaysOfWeek(record_), 127);
    EXPECT_EQ(annOrder(record_), -1);
    EXPECT_TRUE(annManualPlay(record_));
    EXPECT_FALSE(annConfirmPlay(record_));
    EXPECT_EQ(annZones(record_), 65535);
    EXPECT_TRUE(annUser(record_));
    EXPECT_TRUE(annSequence(record_));
    EXPECT_FALSE(annExactTime(record_));
    EXPECT_EQ(autoplayTimeCount(record_), 0);
    EXPECT_EQ(autoplayTime(record_, 3), hms(12));
    EXPECT_EQ(musicOrder(record_), -1);
    EXPECT_EQ(musicRandomize(record_), 30);
    EXPECT_EQ(musicLogText(record_), "");
}

// The first setter meets a missing file and has to create it. Looking at raw keys as well as
// getters catches a setter and getter that agree with each other on a wrong section or format.
TEST_F(ItemRecordTest, KeysLandInTheirSections) {
    setItemCueIn(record_, 2500);
    setItemLevel(record_, -6);
    // 2592002 is 30 * 86400 + 2. It is written as 31 January with YY for the year, and the same
    // number must come back from that text.
    setItemCommence(record_, 2592002);
    setItemDaysOfWeek(record_, 65 | 128); // only the low 7 bits are read back
    setAnnZones(record_, 5);
    setAnnExactTime(record_, true);
    // Midnight of 25 December 2006 in the fixture's zone, one hour ahead of UTC: 1167004800 - 3600
    // = 1167001200.
    setMusicPlayDate(record_, 1167001200);
    EXPECT_EQ(iniGetRaw(record_, "raf", "cuein"), "0:00:02.500");
    EXPECT_EQ(iniGetRaw(record_, "alc", "level"), "-6dB");
    EXPECT_EQ(iniGetRaw(record_, "scheduling", "commence"), "31/01/YY-00:00:00");
    EXPECT_EQ(iniGetRaw(record_, "ann", "zones"), "5");
    // Set through an ann function but stored under [autoplay], so the section cannot be told from
    // the setter's name.
    EXPECT_EQ(iniGetRaw(record_, "autoplay", "exacttime"), "true");
    EXPECT_EQ(iniGetRaw(record_, "music", "playdate"), "25/12/06-00:00:00");
    EXPECT_EQ(itemDaysOfWeek(record_), 65);
    EXPECT_EQ(itemCueIn(record_), 2500);
    EXPECT_EQ(itemCommence(record_), 2592002);
}

struct ValidityCase {
    const char* scheduling; // body of [scheduling]; nullptr for no section at all
    // Local wall-clock time in the fixture's zone, handed to localMomentOf in this order.
    int year, month, day, hour, minute, second;
    bool valid;
};

// Steps over the edges of the three conditions, date window, daily window and weekday, which must
// all hold. A start is inside its window and an end is not: with 22:00 to 06:00, 05:59:59 is valid
// and 06:00:00 is not. A start later than the end wraps round, over midnight or over New Year. In
// the last row, 27 May 2024 is a Monday at 10:00, so weekday and hours fit and the commence date
// alone rejects it.
TEST_F(ItemRecordTest, ValidityWindows) {
    const ValidityCase cases[] = {
        // No scheduling section: always valid.
        {nullptr, 2024, 6, 15, 3, 0, 0, true},
        {nullptr, 2069, 12, 31, 23, 59, 59, true},
        // An empty daily window.
        {"timestart=12:00:00\ntimeend=12:00:00", 2024, 6, 15, 12, 0, 0, false},
        // A daily window over midnight.
        {"timestart=22:00:00\ntimeend=06:00:00", 2024, 6, 15, 22, 0, 0, true},
        {"timestart=22:00:00\ntimeend=06:00:00", 2024, 6, 15, 0, 0, 0, true},
        {"timestart=22:00:00\ntimeend=06:00:00", 2024, 6, 15, 5, 59, 59, true},
        {"timestart=22:00:00\ntimeend=06:00:00", 2024, 6, 15, 6, 0, 0, false},
        {"timestart=22:00:00\ntimeend=06:00:00", 2024, 6, 15, 21, 59, 59, false},
        // A yearly window over the turn of the year.
        {"commence=01/12/YY-00:00:00\nexpire=31/01/YY-00:00:00", 2024, 12, 1, 0, 0, 0, true},
        {"commence=01/12/YY-00:00:00\nexpire=31/01/YY-00:00:00", 2025, 1, 30, 23, 59, 59, true},
        {"commence=01/12/YY-00:00:00\nexpire=31/01/YY-00:00:00", 2025, 1, 31, 0, 0, 0, false},
        {"commence=01/12/YY-00:00:00\nexpire=31/01/YY-00:00:00", 2024, 11, 30, 23, 59, 59, false},
        {"commence=01/12/YY-00:00:00\nexpire=31/01/YY-00:00:00", 2024, 7, 1, 12, 0, 0, false},
        // A yearly expire alone: 1 January to the end of 30 January.
        {"expire=31/01/YY-00:00:00", 2030, 1, 1, 0, 0, 0, true},
        {"expire=31/01/YY-00:00:00", 2030, 1, 31, 0, 0, 0, false},
        {"expire=31/01/YY-00:00:00", 2029, 12, 31, 23, 0, 0, false},
        // A yearly window inside one year, in summer time.
        {"commence=01/06/YY-00:00:00\nexpire=01/09/YY-00:00:00", 2024, 7, 1, 12, 0, 0, true},
        {"commence=01/06/YY-00:00:00\nexpire=01/09/YY-00:00:00", 2024, 9, 1, 0, 0, 0, false},
        // Full dates: commence is inclusive, expire exclusive.
        {"commence=10/03/24-08:00:00\nexpire=20/03/24-18:00:00", 2024, 3, 10, 8, 0, 0, true},
        {"commence=10/03/24-08:00:00\nexpire=20/03/24-18:00:00", 2024, 3, 10, 7, 59, 59, false},
        {"commence=10/03/24-08:00:00\nexpire=20/03/24-18:00:00", 2024, 3, 20, 17, 59, 59, true},
        {"commence=10/03/24-08:00:00\nexpire=20/03/24-18:00:00", 2024, 3, 20, 18, 0, 0, false},
        {"commence=10/03/24-08:00:00", 2069, 3, 1, 12, 0, 0, true},
        {"expire=01/03/69-12:00:00", 2069, 3, 1, 11, 59, 59, true},
        {"expire=01/03/69-12:00:00", 2069, 3, 1, 12, 0, 0, false},
        // Weekdays: 65 is Sunday and Saturday (15 June 2024 is a Saturday).
        {"daysofweek=65", 2024, 6, 15, 12, 0, 0, true},
        {"daysofweek=65", 2024, 6, 16, 12, 0, 0, true},
        {"daysofweek=65", 2024, 6, 17, 12, 0, 0, false},
        {"daysofweek=0", 2024, 6, 15, 12, 0, 0, false},
        // All three together.
        {"commence=01/06/24\ndaysofweek=2\ntimestart=09:00:00\ntimeend=17:00:00", 2024, 6, 17,
         9, 0, 0, true},
        {"commence=01/06/24\ndaysofweek=2\ntimestart=09:00:00\ntimeend=17:00:00", 2024, 6, 17,
         17, 0, 0, false},
        {"commence=01/06/24\ndaysofweek=2\ntimestart=09:00:00\ntimeend=17:00:00", 2024, 5, 27,
         10, 0, 0, false},
    };
    for (const ValidityCase& c : cases) {
        // With no scheduling text the record still exists and holds another section, which is a
        // different case from a missing file.
        writeRecord(c.scheduling ? std::string("[scheduling]\n") + c.scheduling + "\n"
                                 : std::string("[raf]\ncuein=0:00:01.000\n"));
        Moment now = localMomentOf(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(isItemValidNow(record_, now), c.valid)
            << (c.scheduling ? c.scheduling : "(none)") << " at " << c.year << "-" << c.month
            << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
}

// Compares the one-call snapshot with the separate getters instead of with fixed numbers, so the
// two must agree on defaults and on damaged values too.
TEST_F(ItemRecordTest, SchedulingSnapshotReadsLikeTheGetters) {
    // Chosen for the edges of parsing: an empty file, keys without values, names in mixed case, a
    // short time, a time that is no number, a weekday mask above 127, and dates that cannot be
    // read.
    const char* records[] = {
        "",
        "[scheduling]\ncommence=\nexpire=\ntimestart=\ntimeend=\ndaysofweek=\n",
        ("[SCHEDULING]\nCommence=25/12/06\nexpire=31/01/YY-00:00:00\ntimestart=7:5\n"
         "timeend=abc\ndaysofweek=200\n"),
        "[scheduling]\ncommence=99/99/99999999999\nexpire=xyz\n",
    };
    for (const char* text : records) {
        writeRecord(text);
        ItemScheduling s = itemScheduling(record_);
        EXPECT_EQ(s.commence, itemCommence(record_)) << text;
        EXPECT_EQ(s.expire, itemExpire(record_)) << text;
        EXPECT_EQ(s.timeStart, itemTimeStart(record_)) << text;
        EXPECT_EQ(s.timeEnd, itemTimeEnd(record_)) << text;
        EXPECT_EQ(s.daysOfWeek, itemDaysOfWeek(record_)) << text;
    }
}

// Here moment, second of the day and weekday bit come from the caller and are not derived from one
// another: moment 1000 is paired with 23:00 and with noon alike.
TEST_F(ItemRecordTest, ValidAtTakesTheCallersTimeAndDay) {
    writeRecord("[scheduling]\ntimestart=22:00:00\ntimeend=06:00:00\ndaysofweek=2\n");
    // The mask 2 shares a bit with day 2 but none with day 4, so the next line fails on the
    // weekday alone, and the one after it on the hour alone.
    EXPECT_TRUE(isItemValidAt(record_, 1000, hms(23), 2));
    EXPECT_FALSE(isItemValidAt(record_, 1000, hms(23), 4));
    EXPECT_FALSE(isItemValidAt(record_, 1000, hms(12), 2));
    // The date window compares moments exactly: expire equal to now is already over.
    writeRecord("[scheduling]\ncommence=10/03/24-08:00:00\nexpire=10/03/24-09:00:00\n");
    // Taking both limits from the getters puts the checks below exactly on the edges of the
    // window. The record has no weekday key, so the default mask lets day 1 through.
    Moment c = itemCommence(record_);
    Moment e = itemExpire(record_);
    EXPECT_EQ(e - c, 3600);
    EXPECT_TRUE(isItemValidAt(record_, c, hms(8), 1));
    EXPECT_FALSE(isItemValidAt(record_, e, hms(9), 1));
}

// Adding returns the index of the new time, which is also the number in its key,
// autoplay<index>time. The steps build on each other, so their order matters.
TEST_F(ItemRecordTest, AutoplayList) {
    EXPECT_EQ(addAutoplayTime(record_, hms(8)), 0);
    EXPECT_EQ(addAutoplayTime(record_, hms(12, 30)), 1);
    EXPECT_EQ(addAutoplayTime(record_, hms(23, 30)), 2);
    EXPECT_EQ(autoplayTimeCount(record_), 3);
    EXPECT_EQ(iniGetRaw(record_, "autoplay", "autoplaycount"), "3");
    EXPECT_EQ(iniGetRaw(record_, "autoplay", "autoplay2time"), "23:30:00");

    removeAutoplayTime(record_, 3); // out of range: nothing
    removeAutoplayTime(record_, -1);
    EXPECT_EQ(autoplayTimeCount(record_), 3);

    // Removing index 0 moves 12:30 and 23:30 down by one. The key of the old last index must go,
    // or a stale time would be left in the file.
    removeAutoplayTime(record_, 0);
    EXPECT_EQ(autoplayTimeCount(record_), 2);
    EXPECT_EQ(autoplayTime(record_, 0), hms(12, 30));
    EXPECT_EQ(autoplayTime(record_, 1), hms(23, 30));
    EXPECT_FALSE(iniGetRaw(record_, "autoplay", "autoplay2time"));

    // A missing time in the middle is no time: the one behind it moves down, and nothing
    // is made up for the gap.
    iniDeleteKey(record_, "autoplay", "autoplay1time");
    // The count is still 2 although key 1 is gone, so 07:00 goes to index 2 and not into the gap.
    // Removing index 0 then moves the gap to 0 and 07:00 to 1.
    addAutoplayTime(record_, hms(7));
    removeAutoplayTime(record_, 0);
    EXPECT_FALSE(iniGetRaw(record_, "autoplay", "autoplay0time"));
    EXPECT_EQ(autoplayTime(record_, 0), hms(12)); // the getter's default
    EXPECT_EQ(autoplayTime(record_, 1), hms(7));
    // Unlike autoplayTime, the list leaves out the missing index, so the default noon does not
    // show up in it.
    EXPECT_EQ(autoplayTimes(record_), std::vector<int32_t>{hms(7)});
}

// Lists whose count and keys do not match one to one, as hand edits, other versions and
// corrupt files leave them. Every listed time is read and kept by a removal.
TEST_F(ItemRecordTest, SparseAutoplayListsAreReadAndEditedByTheKeysPresent) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // One damaged list, what must be read from it, and the file expected after one removal.
    struct Case {
        const char* name;
        const char* body; // the autoplay section's lines
        // Ordered by index, not by the clock or by place in the file: the row with its keys out of
        // order expects 12:30 before 07:00.
        std::vector<int32_t> times;
        // The index in the key's name, not a position in times. Removing an index below the count
        // that has no key still lowers the count and moves later keys down, so removing 5 turns
        // key 9 into key 8.
        int remove;
        const char* countAfter;
        // Holds the keys that are not listed as well, since a removal must leave those as they
        // were.
        Keys keysAfter; // the time keys, in file order
    } cases[] = {
        {"a time above the file's line count",
         "autoplaycount=10\r\nautoplay9time=09:30:00\r\n",
         {hms(9, 30)},
         0,
         "9",
         {{"autoplay8time", "09:30:00"}}},
        {"gaps before and between",
         "autoplaycount=10\r\nautoplay3time=08:00:00\r\nautoplay9time=17:00:00\r\n",
         {hms(8), hms(17)},
         3,
         "9",
         {{"autoplay8time", "17:00:00"}}},
        {"removing a missing index",
         "autoplaycount=10\r\nautoplay3time=08:00:00\r\nautoplay9time=17:00:00\r\n",
         {hms(8), hms(17)},
         5,
         "9",
         {{"autoplay3time", "08:00:00"}, {"autoplay8time", "17:00:00"}}},
        {"keys out of order",
         "autoplay2time=07:00:00\r\nautoplaycount=3\r\nautoplay0time=12:30:00\r\n",
         {hms(12, 30), hms(7)},
         0,
         "2",
         {{"autoplay1time", "07:00:00"}}},
        {"a key at or above the count is not listed",
         "autoplaycount=2\r\nautoplay0time=08:00:00\r\nautoplay5time=09:00:00\r\n",
         {hms(8)},
         0,
         "1",
         {{"autoplay5time", "09:00:00"}}},
        {"only names the writers make count",
         "autoplaycount=3\r\nautoplay01time=01:00:00\r\nautoplay-1time=02:00:00\r\n"
         "autoplaytime=03:00:00\r\nAutoPlay1Time=04:00:00\r\nautoplay2timex=05:00:00\r\n",
         {hms(4)},
         1,
         "2",
         {{"autoplay01time", "01:00:00"},
          {"autoplay-1time", "02:00:00"},
          {"autoplaytime", "03:00:00"},
          {"autoplay2timex", "05:00:00"}}},
        {"a huge count",
         "autoplaycount=2000000000\r\nautoplay0time=08:00:00\r\nautoplay1999999999time=10:00:"
         "00\r\n",
         {hms(8), hms(10)},
         0,
         "1999999999",
         {{"autoplay1999999998time", "10:00:00"}}},
        {"a negative count lists nothing",
         "autoplaycount=-4\r\nautoplay0time=08:00:00\r\n",
         {},
         0,
         "-4",
         {{"autoplay0time", "08:00:00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRecord(std::string("[autoplay]\r\n") + c.body);
        EXPECT_EQ(autoplayTimes(record_), c.times);
        // A window takes in its end but not its start, so a window of one second can match t
        // alone.
        for (int32_t t : c.times) EXPECT_TRUE(autoplayTimeInWindow(record_, t - 1, t));
        // Moment 100000 stands for 23:00, the end of the window. Where several times fit, the
        // first by index is returned: for 12:30 and 07:00 that is 100000 - 37800 = 62200.
        if (!c.times.empty())
            EXPECT_EQ(autoplayOccurrence(record_, 100000, hms(0), hms(23)),
                      100000 - (hms(23) - c.times.front()));
        // Has to follow the read checks, as it rewrites the record they look at.
        removeAutoplayTime(record_, c.remove);
        // Loaded again from disk, so what is checked is the saved file.
        IniFile after = IniFile::load(record_);
        EXPECT_EQ(after.get("autoplay", "autoplaycount"), c.countAfter);
        Keys keys;
        for (const IniFile::KeyValue& e : after.entries("autoplay"))
            if (e.key != "autoplaycount") keys.emplace_back(e.key, e.value);
        EXPECT_EQ(keys, c.keysAfter);
    }
}

// A window runs from a, excluded, to b, included, and wraps over midnight when a is later than b.
// The occurrence is the moment at which the listed time happened, counted back from b: for 23:45
// to 08:30 it is 08:00, or 1800 seconds before.
TEST_F(ItemRecordTest, AutoplayWindowsAndOccurrences) {
    addAutoplayTime(record_, hms(8));
    addAutoplayTime(record_, hms(23, 30));
    struct Case {
        int32_t a, b;
        bool inside;
        Moment occurrenceBefore; // base - occurrence, when inside
    } cases[] = {
        {hms(7), hms(8), true, 0},                 // b itself is inside
        {hms(8), hms(9), false, 0},                // a is not
        {hms(7, 50), hms(8, 10), true, 600},       // 08:00 happened 10 minutes before base
        {hms(23), hms(0, 30), true, 3600},         // over midnight: 23:30 was an hour before
        {hms(23, 45), hms(8, 30), true, 30 * 60},  // over midnight, time after it
        {hms(9), hms(9), false, 0},                // empty window
        {hms(0), hms(7), false, 0},
    };
    // The same base serves for different values of b, since it simply stands for the moment at b.
    // It is far from 0, which is the answer for no occurrence.
    const Moment base = 1'700'000'000;
    for (const Case& c : cases) {
        EXPECT_EQ(autoplayTimeInWindow(record_, c.a, c.b), c.inside) << c.a << ".." << c.b;
        EXPECT_EQ(autoplayOccurrence(record_, base, c.a, c.b),
                  c.inside ? base - c.occurrenceBefore : 0)
            << c.a << ".." << c.b;
    }
}

// The work has to follow the keys present and not the count: a loop over two billion indexes would
// hang here.
TEST_F(ItemRecordTest, AHugeAutoplayCountDoesNotStall) {
    writeRecord("[autoplay]\r\nautoplaycount=2000000000\r\nautoplay0time=08:00:00\r\n");
    EXPECT_TRUE(autoplayTimeInWindow(record_, hms(7), hms(8)));
    // Noon lies in this window and is the default of autoplayTime, so reading missing indexes
    // through that getter would wrongly report a hit.
    EXPECT_FALSE(autoplayTimeInWindow(record_, hms(11), hms(12))); // missing keys list nothing
    EXPECT_FALSE(autoplayTimeInWindow(record_, hms(13), hms(14)));
    EXPECT_EQ(autoplayOccurrence(record_, 5000, hms(7), hms(8, 30)), 5000 - 1800);
    EXPECT_EQ(autoplayOccurrence(record_, 5000, hms(11), hms(12, 30)), 0);
    removeAutoplayTime(record_, 0);
    EXPECT_EQ(autoplayTimeCount(record_), 1999999999);
    // Key 0 was removed and nothing moved into its place, so this is the default again.
    EXPECT_EQ(autoplayTime(record_, 0), hms(12));
}

// The first paths name no real files, so with nothing to match on disk the plain lower-case
// extension comes back. Only the last extension is cut, which keeps the dot in "Open 8.30", and an
// unknown type such as 9 falls back to wav.
TEST_F(ItemRecordTest, TrioPaths) {
    std::string r = "/lib/Announcements/Open 8.30.raf";
    EXPECT_EQ(itemDisplayName(r), "Open 8.30");
    EXPECT_EQ(itemFolder(r), "/lib/Announcements");
    EXPECT_EQ(itemAudioPath(r, kAudioMp3), "/lib/Announcements/Open 8.30.mp3");
    EXPECT_EQ(itemAudioPath(r, kAudioNac), "/lib/Announcements/Open 8.30.nac");
    EXPECT_EQ(itemAudioPath(r, 9), "/lib/Announcements/Open 8.30.wav");
    EXPECT_EQ(itemScriptPath(r), "/lib/Announcements/Open 8.30.scp");
    // The dot belongs to the folder and must not be taken for the start of an extension.
    EXPECT_EQ(itemDisplayName("/a.b/noext"), "noext");
    writeRecord("[raf]\naudiotype=1\n");
    // Without a type argument, the type is read from the record's audiotype.
    EXPECT_EQ(itemAudioPath(record_), dir_.file("Item.mp3"));
}

// Audio made on other systems arrives as "Name.WAV": the extension matches in any case, the
// exact spelling first, then all upper case, then the other mixes.
TEST_F(ItemRecordTest, AudioPathsMatchTheExtensionInAnyCase) {
    // The loop passes the type itself, so this record need not exist until the checks after it.
    const std::string r = dir_.file("Caps.raf");
    struct Case {
        std::vector<const char*> files; // present beside the record
        int type;
        const char* expected;
    };
    // Some rows put names side by side that differ in case alone, which needs a file system that
    // tells them apart. Where nothing matches, the lower-case name is expected.
    const Case cases[] = {
        {{}, kAudioWav, "Caps.wav"},
        {{"Caps.WAV"}, kAudioWav, "Caps.WAV"},
        {{"Caps.Mp3"}, kAudioMp3, "Caps.Mp3"},
        {{"Caps.NAC"}, kAudioNac, "Caps.NAC"},
        {{"Caps.WAV", "Caps.wav"}, kAudioWav, "Caps.wav"},
        {{"Caps.wAv", "Caps.WAV"}, kAudioWav, "Caps.WAV"},
        {{"Caps.WAV"}, kAudioMp3, "Caps.mp3"},
        {{"caps.wav"}, kAudioWav, "Caps.wav"}, // the name itself keeps its case
    };
    for (const Case& c : cases) {
        for (const char* f : c.files) test::writeText(dir_.file(f), "x");
        EXPECT_EQ(itemAudioPath(r, c.type), dir_.file(c.expected)) << c.expected;
        // Clears the folder, as a file left behind could be matched by the next row.
        for (const char* f : c.files) std::filesystem::remove(dir_.file(f));
    }
    EXPECT_EQ(pathWithExtension(dir_.file("Caps"), ""), dir_.file("Caps"));

    // What looks for the audio by audiotype finds it: the in-use guard and the length.
    test::writeText(r, "[raf]\naudiotype=0\n");
    test::writeText(dir_.file("Caps.WAV"), "RIFF");
    {
        auto f = platform::File::open(dir_.file("Caps.WAV"), platform::File::Mode::read,
                                      platform::File::Share::shared);
        EXPECT_TRUE(itemAudioInUse(r));
    }
    // Answers for the upper-case path only, so a length other than 0 proves that the provider was
    // given the name found on disk. 44100 / 44100 is one second.
    setItemAudioLengthProvider([](std::string_view path, int) {
        return path.ends_with("Caps.WAV") ? AudioLength{44100, 44100} : AudioLength{};
    });
    EXPECT_EQ(itemLengthMs(r), 1000);
    setItemAudioLengthProvider(nullptr);
}

// 44100 * 3 + 22050 = 154350 at 44100 per second is 3.5 seconds. Any other path or type gives an
// empty length, which stands for audio that cannot be opened.
AudioLength fakeLength(std::string_view path, int type) {
    if (path.ends_with("Item.mp3") && type == kAudioMp3) return {44100 * 3 + 22050, 44100};
    return {};
}

// The play length is the length less both cue values, so cueout counts back from the end: 0 - 1000
// - 3000 = -4000 without a provider, and 3500 - 4000 = -500 with one.
TEST_F(ItemRecordTest, LengthsComeFromTheInstalledProvider) {
    writeRecord("[raf]\naudiotype=1\ncuein=0:00:01.000\ncueout=0:00:03.000\n");
    EXPECT_EQ(itemLengthMs(record_), 0); // no provider yet
    EXPECT_EQ(itemPlayLengthMs(record_), -4000);
    setItemAudioLengthProvider(&fakeLength);
    EXPECT_EQ(itemLengthMs(record_), 3500);
    EXPECT_EQ(itemPlayLengthMs(record_), -500); // cue times beyond the length stay negative
    // The type also changes the path to Item.wav, which fakeLength does not know.
    setItemAudioType(record_, kAudioWav);
    EXPECT_EQ(itemLengthMs(record_), 0); // cannot be opened
    // The checks above are EXPECT, which carry on after a failure, so this reset is reached and
    // later tests start without a provider.
    setItemAudioLengthProvider(nullptr);
}

TEST_F(ItemRecordTest, AudioInUseWhileHeldOpenByAPlayer) {
    writeRecord("[raf]\naudiotype=0\n");
    EXPECT_FALSE(itemAudioInUse(record_)); // missing
    test::writeText(dir_.file("Item.wav"), "RIFF");
    EXPECT_FALSE(itemAudioInUse(record_));
    {
        auto f = platform::File::open(dir_.file("Item.wav"), platform::File::Mode::read,
                                      platform::File::Share::shared);
        // Stops the test here, since the next check means nothing unless the file is really held
        // open.
        ASSERT_TRUE(f.isOpen());
        EXPECT_TRUE(itemAudioInUse(record_));
    }
    // The handle was closed at the end of the block, so the file must count as free again.
    EXPECT_FALSE(itemAudioInUse(record_));
}

} // namespace
} // namespace kav
