/*
 * Stands between the edit dialogs' text fields and the record keys. For each dialog one function
 * turns a record's values into fields and another parses the fields once and writes the same
 * values to each selected record. Parsing is lenient: unreadable numbers become 0, while a
 * rejected validity date falls back to the one first shown. Autoplay times work on a single record
 * and are found by their time, not by their place in the sorted list.
 */
#include "control/ItemEdits.h"

#include "control/ItemColumns.h"
#include "core/Ini.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/RecordKeys.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kav {
namespace {

// Up to three whole numbers separated by `sep`, as "%d<sep>%d<sep>%d" reads them: reading
// stops at the first field that is not a number.
int readFields(std::string_view text, char sep, int out[3]) {
    // strtol needs a terminated string, which a string_view does not promise.
    std::string s(text);
    const char* p = s.c_str();
    int n = 0;
    while (n < 3) {
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // No digits at this place: the fields read so far count, and the rest of `out` keeps the
        // caller's values. Callers therefore zero the array first, which makes "6:30" read as 6,
        // 30, 0.
        if (end == p) break;
        out[n++] = int(std::clamp<long>(v, -1000000, 1000000));
        p = end;
        if (*p != sep) break;
        ++p;
    }
    return n;
}

// Gives the exact text the dialog shows for a date. readValidityDate calls it again to tell
// whether the user changed the field, so both uses must keep the same format.
std::string dateField(Moment date) {
    if (date == kDateNotSet) return {};
    char text[32];
    if (isYearlyDate(date)) {
        const int64_t day = (date - kYearlyFirst) / 86400;
        std::snprintf(text, sizeof text, "YYYY-%.2d-%.2d", int(day / 31 + 1), int(day % 31 + 1));
        return text;
    }
    const auto f = platform::localFields(date);
    if (!f) return {};
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d", f->year, f->month, f->day);
    return text;
}

std::string timeField(Moment date) {
    if (date == kDateNotSet) return {};
    if (isYearlyDate(date)) return timeOfDayText(int32_t((date - kYearlyFirst) % 86400));
    const auto f = platform::localFields(date);
    if (!f) return {};
    return timeOfDayText(f->hour * 3600 + f->minute * 60 + f->second);
}

} // namespace

std::string rotationRateField(std::string_view record) {
    return rotationText(itemRotationRate(record));
}

void applyRotationRate(std::span<const std::string> records, std::string_view text) {
    const std::string s(text);
    // strtol stops at the first character that is not part of the number, so "75%" gives 75 and a
    // text without a leading number gives 0.
    const int32_t percent =
        int32_t(std::clamp<long>(std::strtol(s.c_str(), nullptr, 10), INT32_MIN, INT32_MAX));
    for (const std::string& r : records) setItemRotationRate(r, percent);
}

CueFields cueFields(std::string_view record) {
    return {cueText(itemCueIn(record)), cueText(itemCueOut(record))};
}

void applyCueFields(std::span<const std::string> records, const CueFields& fields) {
    // A text that parseItemMs gives no value for is written as 0, to each selected record.
    const int32_t in = parseItemMs(fields.cueIn).value_or(0);
    const int32_t out = parseItemMs(fields.cueOut).value_or(0);
    for (const std::string& r : records) {
        setItemCueIn(r, in);
        setItemCueOut(r, out);
    }
}

ValidityFields validityFields(std::string_view record) {
    const ItemScheduling s = itemScheduling(record);
    ValidityFields f;
    f.commenceDate = dateField(s.commence);
    f.commenceTime = timeField(s.commence);
    f.expireDate = dateField(s.expire);
    f.expireTime = timeField(s.expire);
    f.from = timeOfDayText(s.timeStart);
    f.to = timeOfDayText(s.timeEnd);
    f.days = s.daysOfWeek;
    return f;
}

ValidityFields defaultValidityFields() {
    return {};
}

// Tries the cases in order: blank date, fields left alone, yearly form, full date. The order
// matters, as an untouched field must return before any parsing can alter or reject it.
Moment readValidityDate(std::string_view date, std::string_view time, Moment shown) {
    auto blank = [](std::string_view t) {
        return t.find_first_not_of(" \t") == std::string_view::npos;
    };
    if (blank(date)) return kDateNotSet;
    // Returning `shown` itself avoids a round trip through local time, which could land on another
    // moment in the hour that repeats when summer time ends.
    if (dateField(shown) == date && timeField(shown) == time) return shown;
    int t[3] = {0, 0, 0};
    readFields(time, ':', t);
    const int32_t seconds = t[0] * 3600 + t[1] * 60 + t[2];
    const size_t start = date.find_first_not_of(" \t");
    if (date.substr(start, 5) == "YYYY-") {
        // A yearly date typed in the form the dialog shows it.
        int md[3] = {0, 0, 0};
        // Month and day must both be read, and day 31 is accepted for each month because the
        // yearly count gives them all 31 days.
        if (readFields(date.substr(start + 5), '-', md) < 2 || md[0] < 1 || md[0] > 12 ||
            md[1] < 1 || md[1] > 31 || seconds < 0 || seconds >= 86400)
            return shown;
        // The reverse of dateField and timeField: "YYYY-03-05" at 06:00:00 becomes (2 * 31 + 4) *
        // 86400 + 21600 seconds after kYearlyFirst.
        return (int64_t(md[0] - 1) * 31 + (md[1] - 1)) * 86400 + seconds + kYearlyFirst;
    }
    int d[3] = {0, 0, 0};
    if (readFields(date, '-', d) < 3) return shown;
    platform::LocalFields f;
    // A two-digit year below 70 is 20yy, from 70 19yy; a four-digit year as written.
    f.year = d[0] < 70 ? 2000 + d[0] : d[0] < 100 ? 1900 + d[0] : d[0];
    f.month = d[1];
    f.day = d[2];
    f.hour = t[0];
    f.minute = t[1];
    f.second = t[2];
    f.isDst = -1;
    const std::optional<int64_t> m = platform::localMoment(f);
    // Yearly dates are told apart by their value alone, so a full date that falls among them is
    // refused; stored, it would be shown as yearly.
    if (!m || *m <= 1 || *m > INT32_MAX || isYearlyDate(Moment(*m))) return shown;
    return Moment(*m);
}

void applyValidity(std::span<const std::string> records, std::string_view first,
                   const ValidityFields& fields) {
    // Read before the loop, since the writes may change this same record. Date fields left alone
    // give the first record's dates to the whole selection, even where the other records held
    // different ones.
    const ItemScheduling shown = itemScheduling(first);
    const Moment commence =
        readValidityDate(fields.commenceDate, fields.commenceTime, shown.commence);
    const Moment expire = readValidityDate(fields.expireDate, fields.expireTime, shown.expire);
    const int32_t from = readTimeField(fields.from);
    const int32_t to = readTimeField(fields.to);
    for (const std::string& r : records) {
        setItemCommence(r, commence);
        setItemExpire(r, expire);
        setItemTimeStart(r, from);
        setItemTimeEnd(r, to);
        setItemDaysOfWeek(r, fields.days & kEveryDay);
    }
}

int zonesField(std::string_view record) {
    return annZones(record) & kEveryZone;
}

int enabledZonesMask(std::string_view settingsFile) {
    const int count = std::clamp(int(readKey(settingsFile, setting::zoneCount)), 1, 16);
    // A count of 4 gives 16 - 1 = 15, the bits of zones 1 to 4. The clamp keeps the mask within 16
    // bits and never empty.
    return (1 << count) - 1;
}

void applyZones(std::span<const std::string> records, int mask) {
    for (const std::string& r : records) setAnnZones(r, mask & kEveryZone);
}

PlayModes playModesField(std::string_view record) {
    // Filled by position: the four values are all bool, so reordering the members of PlayModes
    // would mix them up without a compile error.
    return {annSequence(record), annExactTime(record), annManualPlay(record),
            annConfirmPlay(record)};
}

void applyPlayModes(std::span<const std::string> records, const PlayModes& m) {
    for (const std::string& r : records) {
        setAnnSequence(r, m.sequence);
        setAnnExactTime(r, m.exactTime);
        setAnnManualPlay(r, m.manualPlay);
        setAnnConfirmPlay(r, m.confirmPlay);
    }
}

std::string musicLogField(std::string_view record) {
    return musicLogColumnText(record);
}

void applyMusicLog(std::span<const std::string> records, std::string_view text) {
    for (const std::string& r : records) setMusicLogText(r, text);
}

int32_t readTimeField(std::string_view text) {
    int t[3] = {0, 0, 0};
    readFields(text, ':', t);
    // "6:30" comes to 23400. "25:00" comes to 90000 and is cut to 86400, the end of the day.
    return std::clamp(t[0] * 3600 + t[1] * 60 + t[2], 0, int(kDayEndSeconds));
}

std::vector<std::string> autoplayTimeTexts(std::string_view record) {
    std::vector<std::string> out;
    for (int32_t t : autoplayTimes(record)) out.push_back(timeOfDayText(t));
    // With two digits in each field, text order is time order. The sorted places no longer match
    // the record's own indexes, which is why later edits pass the text back.
    std::sort(out.begin(), out.end());
    return out;
}

std::string addAutoplayTimeText(std::string_view record, std::string_view text) {
    const int32_t t = readTimeField(text);
    addAutoplayTime(record, t);
    return timeOfDayText(t);
}

namespace {
// The index of the record's listed entry holding time `t`, or -1.
int autoplayIndexOf(std::string_view file, int32_t t) {
    const int count = autoplayTimeCount(file);
    for (int i = 0; i < count; ++i) {
        // Reads the stored entry under its index, so a missing one is passed over without shifting
        // the numbers. Of several entries with the same time the first is returned.
        const std::optional<std::string> raw =
            iniGetRaw(file, record::autoplayTime.section,
                      indexedKey(record::autoplayTime.name, i, record::autoplayTime.suffix));
        if (raw && parseIniTime(*raw) == t) return i;
    }
    return -1;
}
} // namespace

std::string changeAutoplayTimeText(std::string_view record, std::string_view oldText,
                                   std::string_view newText) {
    const int i = autoplayIndexOf(record, readTimeField(oldText));
    // Leaves before the new text is read, so nothing is written when the old time has gone.
    if (i < 0) return {};
    const int32_t t = readTimeField(newText);
    setAutoplayTime(record, i, t);
    return timeOfDayText(t);
}

void removeAutoplayTimeTexts(std::string_view record, std::span<const std::string> texts) {
    for (const std::string& text : texts) {
        // Looked up again for each text, so it does not depend on the indexes staying the same
        // after a removal. One text removes one entry, even if the time is listed twice.
        const int i = autoplayIndexOf(record, readTimeField(text));
        if (i >= 0) removeAutoplayTime(record, i);
    }
}

} // namespace kav
