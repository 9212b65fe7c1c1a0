#include "core/ItemRecord.h"

#include "core/IniFile.h"
#include "core/ItemDate.h"
#include "core/RecordKeys.h"
#include "core/Text.h"
#include "platform/File.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace kav {
namespace {


// Null until setItemAudioLengthProvider is called; atomic so that it can be set while other
// threads ask for lengths.
std::atomic<ItemAudioLengthProvider> gLengthProvider{nullptr};

std::string autoplayKey(int index) {
    return indexedKey(record::autoplayTime.name, index, record::autoplayTime.suffix);
}

int32_t clampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Typed reads from a record already parsed, with the accessors' rules: an empty text is the
// default for numbers and times, dates treat an empty or rejected text as the default.
int32_t valueIn(const IniFile& ini, const IntKey& key) {
    auto v = ini.get(key.section, key.name);
    return v && !v->empty() ? parseIniInt(*v) : key.fallback;
}

int32_t valueIn(const IniFile& ini, const TimeKey& key) {
    auto v = ini.get(key.section, key.name);
    return v && !v->empty() ? parseIniTime(*v) : key.fallback;
}

Moment valueIn(const IniFile& ini, const DateKey& key) {
    auto v = ini.get(key.section, key.name);
    return v ? parseItemDate(*v).value_or(key.fallback) : key.fallback;
}

// i of a key named as the writers name autoplay time i ("autoplay" i "time", i without
// sign or leading zero, matched without regard to case like every key), when i < count.
std::optional<int> autoplayKeyIndex(std::string_view key, int count) {
    constexpr std::string_view kPrefix = record::autoplayTime.name;
    constexpr std::string_view kSuffix = record::autoplayTime.suffix;
    if (key.size() <= kPrefix.size() + kSuffix.size() ||
        !equalsNoCase(key.substr(0, kPrefix.size()), kPrefix) ||
        !equalsNoCase(key.substr(key.size() - kSuffix.size()), kSuffix))
        return std::nullopt;
    std::string_view digits =
        key.substr(kPrefix.size(), key.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    int64_t index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + (c - '0');
        if (index >= count) return std::nullopt;
    }
    return int(index);
}

// One listed autoplay time: its index and its text as stored.
struct ListedTime {
    int index;
    std::string_view text;
};

// The autoplay<i>time keys the record holds with i below autoplaycount, by index, found by
// looking at the keys present: a huge or corrupt count costs nothing. A key written twice
// counts once, with the text the getter reads (the first).
std::vector<ListedTime> listedAutoplayTimes(const IniFile& ini) {
    std::vector<ListedTime> listed;
    const int count = valueIn(ini, record::autoplayCount);
    if (count <= 0) return listed;
    for (const IniFile::KeyValue& e : ini.entries(record::kAutoplay))
        if (auto index = autoplayKeyIndex(e.key, count)) listed.push_back({*index, e.value});
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ListedTime& a, const ListedTime& b) { return a.index < b.index; });
    auto same = [](const ListedTime& a, const ListedTime& b) { return a.index == b.index; };
    listed.erase(std::unique(listed.begin(), listed.end(), same), listed.end());
    return listed;
}

// The position just after the last "/" (0 when there is none).
size_t fileNameStart(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

// --- section raf ---
int32_t itemRotationRate(std::string_view r) { return readKey(r, record::rotationRate); }
bool setItemRotationRate(std::string_view r, int32_t v) {
    return writeKey(r, record::rotationRate, v);
}
int32_t itemCueIn(std::string_view r) { return readKey(r, record::cueIn); }
bool setItemCueIn(std::string_view r, int32_t ms) { return writeKey(r, record::cueIn, ms); }
int32_t itemCueOut(std::string_view r) { return readKey(r, record::cueOut); }
bool setItemCueOut(std::string_view r, int32_t ms) { return writeKey(r, record::cueOut, ms); }
int itemAudioType(std::string_view r) { return readKey(r, record::audioType); }
bool setItemAudioType(std::string_view r, int t) { return writeKey(r, record::audioType, t); }
Moment itemAudioUpdate(std::string_view r) {
    return readKey(r, record::audioUpdate);
}
bool setItemAudioUpdate(std::string_view r, Moment when) {
    return writeKey(r, record::audioUpdate, when);
}

// --- section alc ---
Db itemLevel(std::string_view r) { return readKey(r, record::level); }
bool setItemLevel(std::string_view r, Db level) { return writeKey(r, record::level, level); }

// --- section scheduling ---
Moment itemCommence(std::string_view r) {
    return readKey(r, record::commence);
}
bool setItemCommence(std::string_view r, Moment d) {
    return writeKey(r, record::commence, d);
}
Moment itemExpire(std::string_view r) { return readKey(r, record::expire); }
bool setItemExpire(std::string_view r, Moment d) { return writeKey(r, record::expire, d); }
int32_t itemTimeStart(std::string_view r) { return readKey(r, record::timeStart); }
bool setItemTimeStart(std::string_view r, int32_t s) {
    return writeKey(r, record::timeStart, s);
}
int32_t itemTimeEnd(std::string_view r) {
    return readKey(r, record::timeEnd);
}
bool setItemTimeEnd(std::string_view r, int32_t s) {
    return writeKey(r, record::timeEnd, s);
}
int itemDaysOfWeek(std::string_view r) {
    return readKey(r, record::daysOfWeek) & kEveryDay;
}
bool setItemDaysOfWeek(std::string_view r, int mask) {
    return writeKey(r, record::daysOfWeek, mask);
}

// --- section ann ---
int annOrder(std::string_view r) { return readKey(r, record::annOrder); }
bool setAnnOrder(std::string_view r, int order) { return writeKey(r, record::annOrder, order); }
bool annManualPlay(std::string_view r) { return readKey(r, record::manualPlay); }
bool setAnnManualPlay(std::string_view r, bool on) { return writeKey(r, record::manualPlay, on); }
bool annConfirmPlay(std::string_view r) { return readKey(r, record::confirmPlay); }
bool setAnnConfirmPlay(std::string_view r, bool on) {
    return writeKey(r, record::confirmPlay, on);
}
int annZones(std::string_view r) { return readKey(r, record::zones); }
bool setAnnZones(std::string_view r, int mask) { return writeKey(r, record::zones, mask); }
bool annUser(std::string_view r) { return readKey(r, record::user); }
bool setAnnUser(std::string_view r, bool madeHere) { return writeKey(r, record::user, madeHere); }
int32_t annWefFileId(std::string_view r) { return readKey(r, record::wefFileId); }
bool setAnnWefFileId(std::string_view r, int32_t id) { return writeKey(r, record::wefFileId, id); }
int32_t annWefFileDur(std::string_view r) { return readKey(r, record::wefFileDur); }
bool setAnnWefFileDur(std::string_view r, int32_t v) {
    return writeKey(r, record::wefFileDur, v);
}

// --- section autoplay ---
bool annSequence(std::string_view r) { return readKey(r, record::sequence); }
bool setAnnSequence(std::string_view r, bool on) {
    return writeKey(r, record::sequence, on);
}
bool annExactTime(std::string_view r) { return readKey(r, record::exactTime); }
bool setAnnExactTime(std::string_view r, bool on) {
    return writeKey(r, record::exactTime, on);
}

int autoplayTimeCount(std::string_view r) { return readKey(r, record::autoplayCount); }

int32_t autoplayTime(std::string_view r, int index) {
    return readKey(r, record::autoplayTime, index);
}

bool setAutoplayTime(std::string_view r, int index, int32_t seconds) {
    return writeKey(r, record::autoplayTime, index, seconds);
}

int addAutoplayTime(std::string_view r, int32_t seconds) {
    int n = autoplayTimeCount(r);
    setAutoplayTime(r, n, seconds);
    writeKey(r, record::autoplayCount, n + 1);
    return n;
}

namespace {

std::vector<int32_t> timesIn(const IniFile& ini) {
    std::vector<int32_t> times;
    for (const ListedTime& t : listedAutoplayTimes(ini))
        times.push_back(t.text.empty() ? kAutoplayTimeDefault : parseIniTime(t.text));
    return times;
}

} // namespace

std::vector<int32_t> autoplayTimes(std::string_view r) {
    return timesIn(IniFile::load(r));
}

void removeAutoplayTime(std::string_view r, int index) {
    IniFile ini = IniFile::load(r);
    const int count = valueIn(ini, record::autoplayCount);
    if (count <= 0 || index < 0 || index >= count) return;
    // The times behind `index` move down one place each; nothing else is touched, so a
    // sparse list keeps every time it holds.
    std::vector<ListedTime> listed = listedAutoplayTimes(ini);
    writeKey(r, record::autoplayCount, count - 1);
    auto later = std::upper_bound(listed.begin(), listed.end(), index,
                                  [](int i, const ListedTime& t) { return i < t.index; });
    bool removedHeld = later != listed.begin() && std::prev(later)->index == index;
    bool overwritten = later != listed.end() && later->index == index + 1;
    if (removedHeld && !overwritten) iniDeleteKey(r, record::kAutoplay, autoplayKey(index));
    for (auto t = later; t != listed.end(); ++t) {
        iniSetString(r, record::kAutoplay, autoplayKey(t->index - 1), t->text);
        // Left for the next one to overwrite when it follows directly.
        auto next = std::next(t);
        if (next == listed.end() || next->index != t->index + 1)
            iniDeleteKey(r, record::kAutoplay, autoplayKey(t->index));
    }
}

namespace {

// The window is open at a and closed at b, so consecutive windows catch a time exactly once. When
// a is greater it runs over midnight: from 86390 to 10, both 86395 and 10 lie inside, 86390 does
// not.
bool timeInWindow(int32_t t, int32_t a, int32_t b) {
    if (a < b) return a < t && t <= b;
    if (a > b) return t > a || t <= b;
    return false;
}

} // namespace

bool autoplayTimeInWindow(std::string_view r, int32_t a, int32_t b) {
    return a != b && autoplayTimeInWindow(autoplayTimes(r), a, b);
}

bool autoplayTimeInWindow(std::span<const int32_t> times, int32_t a, int32_t b) {
    if (a == b) return false;
    for (int32_t t : times)
        if (timeInWindow(t, a, b)) return true;
    return false;
}

Moment autoplayOccurrence(std::string_view r, Moment base, int32_t a, int32_t b) {
    return a == b ? 0 : autoplayOccurrence(autoplayTimes(r), base, a, b);
}

Moment autoplayOccurrence(std::span<const int32_t> times, Moment base, int32_t a, int32_t b) {
    if (a == b) return 0;
    for (int32_t t : times) {
        if (!timeInWindow(t, a, b)) continue;
        if (t <= b) return base - (Moment(b) - t);
        return base - (Moment(b) + kDayEndSeconds - t);
    }
    return 0;
}

// --- section music ---
int musicOrder(std::string_view r) { return readKey(r, record::musicOrder); }
bool setMusicOrder(std::string_view r, int order) { return writeKey(r, record::musicOrder, order); }
Moment musicFirstLoad(std::string_view r) {
    return readKey(r, record::firstLoad);
}
bool setMusicFirstLoad(std::string_view r, Moment d) {
    return writeKey(r, record::firstLoad, d);
}
Moment musicPlayDate(std::string_view r) { return readKey(r, record::playDate); }
bool setMusicPlayDate(std::string_view r, Moment d) { return writeKey(r, record::playDate, d); }
int musicRandomize(std::string_view r) { return readKey(r, record::randomize); }
bool setMusicRandomize(std::string_view r, int w) { return writeKey(r, record::randomize, w); }

namespace {

std::vector<IniValue> historyValues(const MusicHistory& h) {
    std::vector<IniValue> values;
    if (h.firstLoad != kDateNotSet)
        values.push_back(
            {record::firstLoad.section, record::firstLoad.name, formatItemDate(h.firstLoad)});
    values.push_back({record::playDate.section, record::playDate.name, formatItemDate(h.playDate)});
    values.push_back(
        {record::randomize.section, record::randomize.name, std::to_string(h.randomize)});
    return values;
}

} // namespace

bool setMusicHistory(std::string_view r, const MusicHistory& h) {
    return iniSetStrings(r, historyValues(h));
}

void setMusicHistories(std::span<MusicHistoryWrite> writes) {
    std::vector<IniFileValues> files;
    for (const MusicHistoryWrite& w : writes) files.push_back({w.record, historyValues(w.history)});
    iniSetStringsInFiles(files);
    for (size_t i = 0; i < writes.size(); ++i) writes[i].written = files[i].written;
}
std::string musicLogText(std::string_view r) { return readKey(r, record::logText); }
bool setMusicLogText(std::string_view r, std::string_view text) {
    return writeKey(r, record::logText, text);
}

// --- validity ---

namespace {

ItemScheduling schedulingIn(const IniFile& ini) {
    ItemScheduling s;
    s.commence = valueIn(ini, record::commence);
    s.expire = valueIn(ini, record::expire);
    s.timeStart = valueIn(ini, record::timeStart);
    s.timeEnd = valueIn(ini, record::timeEnd);
    s.daysOfWeek = valueIn(ini, record::daysOfWeek) & kEveryDay;
    return s;
}

bool valueIn(const IniFile& ini, const BoolKey& key) {
    auto v = ini.get(key.section, key.name);
    return v ? parseIniBool(*v) : key.fallback;
}

} // namespace

ItemScheduling itemScheduling(std::string_view record) {
    return schedulingIn(IniFile::load(record));
}

ItemValues itemValues(const IniFile& ini) {
    ItemValues v;
    v.scheduling = schedulingIn(ini);
    v.rotationRate = valueIn(ini, record::rotationRate);
    v.firstLoad = valueIn(ini, record::firstLoad);
    v.playDate = valueIn(ini, record::playDate);
    if (v.playDate != kDateNotSet) v.playedTimeOfDay = localDayTime(v.playDate).secondsOfDay;
    v.randomize = valueIn(ini, record::randomize);
    v.annOrder = valueIn(ini, record::annOrder);
    v.exactTime = valueIn(ini, record::exactTime);
    v.sequence = valueIn(ini, record::sequence);
    v.autoplayCount = valueIn(ini, record::autoplayCount);
    v.autoplayTimes = timesIn(ini);
    return v;
}

ItemValues itemValues(std::string_view record) {
    return itemValues(IniFile::load(record));
}

bool isScheduleValidAt(const ItemScheduling& s, Moment now, int32_t timeOfDay, int dayBit) {
    // The expiry alone decides whether the period recurs. The commence date is then reduced to its
    // yearly value, and one that is not set stays 0, before every day of the year.
    if (isYearlyDate(s.expire)) {
        Moment c = toYearly(s.commence);
        Moment n = toYearly(now);
        // From 20 December to 10 January the expiry is the smaller value, so the period wraps: now
        // has to be on or after the start, or before the end. The expiry moment itself is outside
        // when the period does not wrap and when it does.
        bool inside = s.expire > c ? (c <= n && n < s.expire) : (n >= c || n < s.expire);
        if (!inside) return false;
    } else {
        // A yearly commence beside a full expiry is a small number, at most early January 1971,
        // and so does not hold back a present-day item.
        if (s.commence > now) return false;
        if (s.expire != kDateNotSet && s.expire <= now) return false;
    }
    // The start is included, the end is not. From 22:00 to 02:00 (79200 to 7200), 01:00 passes the
    // first wrapped test and 23:00 the second; equal values let nothing through.
    bool inDay = s.timeStart <= s.timeEnd
                     ? (s.timeStart <= timeOfDay && timeOfDay < s.timeEnd)
                     : (timeOfDay < s.timeEnd || timeOfDay >= s.timeStart);
    if (!inDay) return false;
    // isItemValidNow passes the bit of the current day, so after midnight in a wrapped window the
    // new day has to be enabled.
    return (s.daysOfWeek & dayBit) != 0;
}

bool isItemValidAt(std::string_view record, Moment now, int32_t timeOfDay, int dayBit) {
    return isScheduleValidAt(itemScheduling(record), now, timeOfDay, dayBit);
}

bool isItemValidNow(std::string_view record, Moment now) {
    LocalDayTime local = localDayTime(now);
    return isItemValidAt(record, now, local.secondsOfDay, 1 << local.weekday);
}

// --- the trio ---
std::string itemBasePath(std::string_view record) {
    size_t nameStart = fileNameStart(record);
    size_t dot = record.rfind('.');
    // A dot before the last "/" belongs to a folder: "/lib.v2/Song" is returned whole.
    if (dot == std::string_view::npos || dot < nameStart) return std::string(record);
    return std::string(record.substr(0, dot));
}

std::string itemDisplayName(std::string_view record) {
    std::string base = itemBasePath(record);
    return base.substr(fileNameStart(base));
}

std::string itemFolder(std::string_view record) {
    size_t start = fileNameStart(record);
    // Leaves out the "/" itself: "/music/Song.raf" gives "/music", a bare "Song.raf" gives "".
    return std::string(record.substr(0, start == 0 ? 0 : start - 1));
}

const char* audioTypeExtension(int audioType) {
    switch (audioType) {
    case kAudioMp3: return ".mp3";
    case kAudioNac: return ".nac";
    default: return ".wav";
    }
}

std::string pathWithExtension(std::string_view base, std::string_view extension) {
    std::string path = std::string(base) + std::string(extension);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    std::vector<size_t> letters;
    for (size_t i = base.size(); i < path.size(); ++i) {
        const char c = char(path[i] | 0x20);
        if (c >= 'a' && c <= 'z') letters.push_back(i);
    }
    if (letters.empty() || letters.size() > 8) return path;
    // Bit j of `upper` puts letter j in upper case; all upper is tried first.
    const unsigned all = (1u << letters.size()) - 1;
    std::string candidate = path;
    for (unsigned upper = all + 1; upper-- > 0;) {
        for (size_t j = 0; j < letters.size(); ++j) {
            const char c = path[letters[j]];
            candidate[letters[j]] = (upper >> j) & 1 ? char(c & ~0x20) : char(c | 0x20);
        }
        if (candidate != path && std::filesystem::exists(candidate, ec)) return candidate;
    }
    return path;
}

std::string itemAudioPath(std::string_view record, int audioType) {
    return pathWithExtension(itemBasePath(record), audioTypeExtension(audioType));
}

std::string itemAudioPath(std::string_view record) {
    return itemAudioPath(record, itemAudioType(record));
}

std::string itemScriptPath(std::string_view record) { return itemBasePath(record) + ".scp"; }

bool itemAudioInUse(std::string_view record) {
    return platform::fileInUse(itemAudioPath(record));
}

// --- lengths ---
void setItemAudioLengthProvider(ItemAudioLengthProvider provider) {
    gLengthProvider.store(provider, std::memory_order_release);
}

int32_t itemLengthMs(std::string_view record) {
    ItemAudioLengthProvider provider = gLengthProvider.load(std::memory_order_acquire);
    if (!provider) return 0;
    int type = itemAudioType(record);
    AudioLength len = provider(itemAudioPath(record, type), type);
    if (len.rate <= 0 || len.frames <= 0) return 0;
    // Tested in seconds before multiplying: above 2147483 seconds the milliseconds no longer fit.
    if (len.frames / len.rate > std::numeric_limits<int32_t>::max() / 1000)
        return std::numeric_limits<int32_t>::max();
    // Whole seconds and remainder are converted apart, so the full frame count is never multiplied
    // by 1000. 110250 frames at 44100 give 2 * 1000 + 22050 * 1000 / 44100 = 2500. The clamp is
    // still needed, as 2147483 seconds and 999 ms is just over the limit.
    int64_t ms = (len.frames / len.rate) * 1000 + ((len.frames % len.rate) * 1000) / len.rate;
    return clampToInt32(ms);
}

int32_t itemPlayLengthMs(std::string_view record) {
    // Widened before subtracting. 200000 ms with cues of 500 and 1500 gives 198000; cues that add
    // up to more than the length, which may be 0 when unknown, give a negative result.
    return clampToInt32(int64_t(itemLengthMs(record)) - itemCueIn(record) - itemCueOut(record));
}

} // namespace kav
