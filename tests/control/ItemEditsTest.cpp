// The edit dialogs' fields and what OK writes: exactly their keys, to every selected record.
#include "control/ItemEdits.h"

#include "core/IniFile.h"
#include "core/ItemDate.h"
#include "tests/control/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace kav {
namespace {

using test::ControllerFixture;
using Keys = std::map<std::string, std::string>;

// "section/key" -> value of a record file.
Keys keysOf(const std::string& record) {
    // The file is loaded anew on each call, so two calls around an action give a before and an
    // after. Keys in sections outside this list go unseen.
    Keys out;
    const IniFile ini = IniFile::load(record);
    for (const char* section : {"raf", "alc", "scheduling", "ann", "autoplay", "music"})
        for (const auto& kv : ini.entries(section))
            out[std::string(section) + "/" + std::string(kv.key)] = std::string(kv.value);
    return out;
}

// The keys whose values differ (or that came or went).
std::set<std::string> changed(const Keys& before, const Keys& after) {
    // The first pass finds changed and removed keys, the second finds new ones.
    std::set<std::string> out;
    for (const auto& [k, v] : before)
        if (!after.count(k) || after.at(k) != v) out.insert(k);
    for (const auto& [k, v] : after)
        if (!before.count(k)) out.insert(k);
    return out;
}

TEST(ItemEdits, EachDialogWritesExactlyItsKeysToEverySelectedRecord) {
    ControllerFixture f;
    const std::vector<std::string> records = {f.announcement("A", 1.0), f.announcement("B", 1.0)};
    // These values differ from those the dialogs write below, so a write shows as a difference; a
    // rewrite of 70 with 70 would not. No case covers the order or the autoplay time, so losing
    // either would show as an unexpected key.
    for (const auto& r : records) {
        setItemRotationRate(r, 70);
        setAnnOrder(r, 3);
        setMusicLogText(r, "x");
        addAutoplayTime(r, 3600);
    }
    struct Case {
        const char* dialog;
        std::function<void()> ok;
        std::set<std::string> keys;
    };
    // The actions run later, from c.ok(), and one after another on the same two records, so each
    // case starts from what the previous ones wrote.
    const std::vector<Case> cases = {
        {"Rotation Rate", [&] { applyRotationRate(records, "35% or so"); }, {"raf/rotationrate"}},
        {"Cue Times",
         [&] {
             applyCueFields(records, {"0:00:01.5", "0:00:02.0"});
         },
         {"raf/cuein", "raf/cueout"}},
        {"Date-Time Validity",
         [&] {
             // The expiry fields stay at their defaults, yet the expire key must be written too;
             // it reads back as kDateNotSet at the end.
             ValidityFields v;
             v.commenceDate = "2026-03-01";
             v.commenceTime = "08:00";
             v.from = "08:00:00";
             v.to = "18:00:00";
             v.days = 0b0111110;
             applyValidity(records, records[0], v);
         },
         {"scheduling/commence", "scheduling/expire", "scheduling/timestart", "scheduling/timeend",
          "scheduling/daysofweek"}},
        {"Zones", [&] { applyZones(records, 0b101); }, {"ann/zones"}},
        {"Play Modes",
         [&] {
             applyPlayModes(records, {false, true, true, true});
         },
         {"autoplay/sequence", "autoplay/exacttime", "ann/manualplay", "ann/confirmplay"}},
        {"Music Log Data", [&] { applyMusicLog(records, "PRS 77"); }, {"music/logtext"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Taken right before the action, so changes made by earlier cases do not count.
        std::vector<Keys> before;
        for (const auto& r : records) before.push_back(keysOf(r));
        c.ok();
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(changed(before[i], keysOf(records[i])), c.keys);
    }
    // Read from the second record, the one a dialog writing to the first alone would miss. "35% or
    // so" counts as 35.
    EXPECT_EQ(itemRotationRate(records[1]), 35);
    EXPECT_EQ(itemCueIn(records[1]), 1500);
    EXPECT_EQ(itemTimeEnd(records[1]), 18 * 3600);
    EXPECT_EQ(itemCommence(records[1]), *parseItemDate("01/03/26-08:00:00"));
    EXPECT_EQ(itemExpire(records[1]), kDateNotSet);
    EXPECT_EQ(annZones(records[1]), 0b101);
    EXPECT_TRUE(annConfirmPlay(records[1]));
    EXPECT_EQ(musicLogText(records[1]), "PRS 77");
}

TEST(ItemEdits, FieldsStartFromTheFirstRecord) {
    ControllerFixture f;
    const std::string r = f.announcement("A", 1.0);
    setItemRotationRate(r, 45);
    setItemCueIn(r, 1549);
    setItemCommence(r, *parseItemDate("05/04/26-07:30:00"));
    setItemTimeStart(r, 6 * 3600);
    setAnnZones(r, 0b11);
    EXPECT_EQ(rotationRateField(r), "45%");
    EXPECT_EQ(cueFields(r).cueIn, "0:00:01.5");
    const ValidityFields v = validityFields(r);
    EXPECT_EQ(v.commenceDate, "2026-04-05");
    EXPECT_EQ(v.commenceTime, "07:30:00");
    // An expiry that was never set shows as an empty field, and the unset end of the day as
    // 24:00:00, not 00:00:00.
    EXPECT_EQ(v.expireDate, "");
    EXPECT_EQ(v.from, "06:00:00");
    EXPECT_EQ(v.to, "24:00:00");
    EXPECT_EQ(v.days, 127);
    EXPECT_EQ(zonesField(r), 0b11);
    EXPECT_TRUE(playModesField(r).manualPlay);
    // No log text was written, so the item's name is shown.
    EXPECT_EQ(musicLogField(r), "A");
    // Four zones give the four lowest bits.
    iniSetInt(f.settings(), "zones", "count", 4);
    EXPECT_EQ(enabledZonesMask(f.settings()), 0b1111);
}

TEST(ItemEdits, ValidityDatesAsTypedOrKept) {
    ControllerFixture f;
    const Moment yearly = *parseItemDate("24/12/YY-10:00:00");
    struct Case {
        const char* date;
        const char* time;
        Moment shown;
        Moment expect;
    };
    // An empty date clears the value whatever was shown. A missing time part counts as zero, so
    // "8" is 08:00:00, and a two-digit year is accepted. Moments count seconds, so one day later
    // is + 86400.
    const std::vector<Case> cases = {
        {"", "10:00:00", 12345678, kDateNotSet},
        {"26-3-1", "", 0, *parseItemDate("01/03/26-00:00:00")},
        {"2026-03-01", "8", 0, *parseItemDate("01/03/26-08:00:00")},
        {"99-12-31", "23:59:59", 0, *parseItemDate("31/12/99-23:59:59")},
        {"2026-03", "", 777777777, 777777777},              // rejected: kept
        {"YYYY-12-24", "10:00:00", yearly, yearly},         // left as shown
        {"YYYY-12-25", "10:00:00", yearly, yearly + 86400}, // another yearly day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(readValidityDate(c.date, c.time, c.shown), c.expect);
    }
}

TEST(ItemEdits, AutoplayTimesListSortedAndChangeOrRemoveTheEntryHoldingTheTime) {
    ControllerFixture f;
    const std::string r = f.announcement("A", 1.0);
    EXPECT_EQ(addAutoplayTimeText(r, "14"), "14:00:00");
    EXPECT_EQ(addAutoplayTimeText(r, "9:00:00"), "09:00:00");
    // Text without digits is taken as midnight and not refused.
    EXPECT_EQ(addAutoplayTimeText(r, "no digits"), "00:00:00");
    EXPECT_EQ(autoplayTimeTexts(r), (std::vector<std::string>{"00:00:00", "09:00:00", "14:00:00"}));
    EXPECT_EQ(changeAutoplayTimeText(r, "00:00:00", "7:30"), "07:30:00");
    // No entry holds 23:00, so the answer is empty and nothing is added.
    EXPECT_EQ(changeAutoplayTimeText(r, "23:00:00", "7:30"), "");
    const std::vector<std::string> remove = {"09:00:00"};
    removeAutoplayTimeTexts(r, remove);
    // The stored list keeps the order of adding, unlike the sorted texts: 14:00, 09:00, 00:00; the
    // last became 07:30 in place and 09:00 was removed.
    EXPECT_EQ(autoplayTimes(r), (std::vector<int32_t>{14 * 3600, 7 * 3600 + 30 * 60}));
}

} // namespace
} // namespace kav
