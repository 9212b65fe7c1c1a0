/*
 * Single values go straight to the settings file through the key helpers, while deleting an entry
 * and working out the volume load the file once and collect the keys that are present. Both
 * therefore cost as much as the keys held, not as much as the count claims. The volume path runs
 * from the loaded texts through Daypart values to an offset on the master volume;
 * readDaypartVolume adds the timer delay, and deviceVolumeLevel scales a dB value for a device.
 */
#include "schedule/Dayparts.h"

#include "core/IniFile.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "core/Text.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kav {
namespace {

constexpr std::string_view kSection = setting::kDaypart;

std::string key(int index, std::string_view suffix) {
    return indexedKey(setting::daypartStart.name, index, suffix);
}

bool setDaypartCount(std::string_view file, int count) {
    return writeKey(file, setting::daypartCount, count);
}

// The four keys of an entry, in the order they are kept.
constexpr std::array<std::string_view, 4> kSuffixes = {"start", "end", "days", "volume"};
// These values index both kSuffixes and EntryTexts, so the three must keep one order.
enum Field : size_t { kStart = 0, kEnd = 1, kDays = 2, kVolume = 3 };

// Takes the count from the same loaded copy as the entries, so the two cannot disagree through a
// write in between. A missing or empty count is 0.
int countIn(const IniFile& ini) {
    auto v = ini.get(kSection, "count");
    return v && !v->empty() ? parseIniInt(*v) : 0;
}

// The texts of one entry's keys as the getters read them (the first of a name).
using EntryTexts = std::array<std::optional<std::string_view>, 4>;

// The entries the file holds keys of, by index, found by looking at the keys present: with
// i below count and named as the writers name them ("daypart" i suffix, i without sign or
// leading zero, without regard to case like every key). A huge count costs nothing.
std::map<int, EntryTexts> entriesIn(const IniFile& ini, int count) {
    std::map<int, EntryTexts> entries;
    if (count <= 0) return entries;
    constexpr std::string_view kPrefix = "daypart";
    for (const IniFile::KeyValue& kv : ini.entries(kSection)) {
        std::string_view key = kv.key;
        if (key.size() <= kPrefix.size() || !equalsNoCase(key.substr(0, kPrefix.size()), kPrefix))
            continue;
        key.remove_prefix(kPrefix.size());
        size_t digits = 0;
        while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
        // Passes over names without an index, such as "daypartstart", and those with a leading
        // zero, such as "daypart01start"; "daypart0start" is accepted.
        if (digits == 0 || (digits > 1 && key[0] == '0')) continue;
        int64_t index = 0;
        // Stops as soon as the index reaches the count, so a long run of digits cannot overflow.
        // With a count of 5, "daypart1234end" is read as far as 12 and then skipped.
        for (size_t i = 0; i < digits && index < count; ++i) index = index * 10 + (key[i] - '0');
        if (index >= count) continue;
        for (size_t f = 0; f < kSuffixes.size(); ++f) {
            if (!equalsNoCase(key.substr(digits), kSuffixes[f])) continue;
            auto& text = entries[int(index)][f];
            // Only the first key of a name counts; later duplicates are ignored.
            if (!text) text = kv.value;
        }
    }
    return entries;
}

struct Daypart {
    int32_t start = 0;
    int32_t end = kDayEndSeconds;
    int days = kEveryDay;
    Db volume = 0;
};

Daypart daypartFrom(const EntryTexts& t) {
    // An empty text is treated like a missing key and leaves the default in place.
    auto has = [&](Field f) { return t[f] && !t[f]->empty(); };
    Daypart d;
    if (has(kStart)) d.start = parseIniTime(*t[kStart]);
    if (has(kEnd)) d.end = parseIniTime(*t[kEnd]);
    if (has(kDays)) d.days = parseIniInt(*t[kDays]) & kEveryDay;
    if (has(kVolume)) d.volume = parseIniDb(*t[kVolume]);
    return d;
}

} // namespace

int daypartCount(std::string_view settingsFile) {
    return readKey(settingsFile, setting::daypartCount);
}

int32_t daypartStart(std::string_view settingsFile, int index) {
    return readKey(settingsFile, setting::daypartStart, index);
}
bool setDaypartStart(std::string_view settingsFile, int index, int32_t seconds) {
    return writeKey(settingsFile, setting::daypartStart, index, seconds);
}
int32_t daypartEnd(std::string_view settingsFile, int index) {
    return readKey(settingsFile, setting::daypartEnd, index);
}
bool setDaypartEnd(std::string_view settingsFile, int index, int32_t seconds) {
    return writeKey(settingsFile, setting::daypartEnd, index, seconds);
}
int daypartDays(std::string_view settingsFile, int index) {
    // The mask is cut to seven bits on reading; the setter passes it on as given.
    return readKey(settingsFile, setting::daypartDays, index) & kEveryDay;
}
bool setDaypartDays(std::string_view settingsFile, int index, int mask) {
    return writeKey(settingsFile, setting::daypartDays, index, mask);
}
Db daypartVolume(std::string_view settingsFile, int index) {
    return readKey(settingsFile, setting::daypartVolume, index);
}
bool setDaypartVolume(std::string_view settingsFile, int index, Db value) {
    return writeKey(settingsFile, setting::daypartVolume, index, value);
}

int addDaypart(std::string_view settingsFile) {
    // A negative count is taken as 0, so the first entry added gets index 0. Only the count is
    // written, and the new entry's values come from the defaults.
    int count = std::max(daypartCount(settingsFile), 0);
    setDaypartCount(settingsFile, count + 1);
    return count;
}

void deleteDaypart(std::string_view settingsFile, int index) {
    // The maps below hold views of this copy's texts, so it must outlive them; the comparisons go
    // by it while the file is being changed.
    const IniFile ini = IniFile::load(settingsFile);
    const int count = countIn(ini);
    if (index < 0 || index >= count) return;
    // Entry `index` goes and every later one moves down one place. Only keys the file
    // holds are written or removed; an entry without keys reads as the defaults wherever
    // it stands.
    const std::map<int, EntryTexts> before = entriesIn(ini, count);
    // Deleting entry 1 of 0, 1 and 2 leaves 0 where it is and puts the texts of 2 at 1.
    std::map<int, EntryTexts> after;
    for (const auto& [i, texts] : before)
        if (i != index) after[i < index ? i : i - 1] = texts;
    // Writes a text only where it differs from what stood at that place, so equal neighbours cause
    // no write.
    for (const auto& [i, texts] : after)
        for (size_t f = 0; f < kSuffixes.size(); ++f) {
            auto old = before.find(i);
            if (texts[f] && (old == before.end() || old->second[f] != texts[f]))
                iniSetString(settingsFile, kSection, key(i, kSuffixes[f]), *texts[f]);
        }
    // Removes keys that have no successor in their place. If entry 1 had a volume and entry 2 had
    // none, deleting entry 0 must remove the volume key of 1, or the entry moved there would
    // inherit it. The last place loses its keys in the same way.
    for (const auto& [i, texts] : before) {
        if (i < index) continue;
        auto now = after.find(i);
        for (size_t f = 0; f < kSuffixes.size(); ++f)
            if (texts[f] && (now == after.end() || !now->second[f]))
                iniDeleteKey(settingsFile, kSection, key(i, kSuffixes[f]));
    }
    setDaypartCount(settingsFile, count - 1);
}

Db currentVolume(std::string_view settingsFile, int32_t secondsOfDay, int dayBit,
                 int32_t& untilNext) {
    // Both start at 0, so with no active entry the offset is 0 and the master volume stands alone.
    Db loudest = 0;
    Db quietest = 0;
    const IniFile ini = IniFile::load(settingsFile);
    const int count = countIn(ini);
    std::vector<Daypart> plan;
    for (const auto& [i, texts] : entriesIn(ini, count)) plan.push_back(daypartFrom(texts));
    // Entries without keys all read as the defaults and act alike: one stands for them.
    if (int64_t(plan.size()) < count) plan.push_back(Daypart{});
    for (const Daypart& e : plan) {
        if ((e.days & dayBit) == 0) continue;
        // The end is exclusive, and equal start and end make an empty range. From 79200 (22:00) to
        // 21600 (06:00) the second form holds at 82800 and at 3600. The day tested is the current
        // one, so the hours after midnight need the bit of the new day.
        const bool active = e.start <= e.end ? (e.start <= secondsOfDay && secondsOfDay < e.end)
                                             : (secondsOfDay >= e.start || secondsOfDay < e.end);
        if (active) {
            loudest = std::max(loudest, e.volume);
            quietest = std::min(quietest, e.volume);
        }
        // Inactive entries of today count too, since their start is a change to come. Boundaries
        // already passed or reached just now give no positive distance and are left out.
        for (int32_t d : {e.start - secondsOfDay, e.end - secondsOfDay})
            if (d > 0 && d < untilNext) untilNext = d;
    }
    // Active offsets of 3, 6, -4 and -10 give -10; with only 3 and 6 active the result is 6.
    const Db offset = quietest != 0 ? quietest : loudest;
    const Db master = readKey(settingsFile, setting::masterVolume);
    return std::clamp(master + offset, -127, 127);
}

DaypartReading readDaypartVolume(std::string_view settingsFile, int32_t secondsOfDay, int dayBit) {
    DaypartReading r;
    // currentVolume only ever lowers this, so setting it first makes 300 the upper limit.
    r.untilNext = 300;
    r.volume = currentVolume(settingsFile, secondsOfDay, dayBit, r.untilNext);
    // A boundary 45 seconds away gives 45000 ms; at 300 the delay stays 0.
    if (r.untilNext >= 1 && r.untilNext <= 299) r.rearmTimerMs = int64_t{r.untilNext} * 1000;
    return r;
}

uint16_t deviceVolumeLevel(Db value) {
    // Without this exit a value below -36 would turn negative and wrap to a loud level in the
    // unsigned result.
    if (value <= -36) return 0;
    // 0 dB gives 51264 and 10 dB gives 65504; from 11 dB on the cap of 65535 applies.
    return static_cast<uint16_t>(std::min((value + 36) * 1424, 65535));
}

} // namespace kav
