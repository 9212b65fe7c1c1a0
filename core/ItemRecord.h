#pragma once
// Item records: the INI file "<name>.raf" beside each library audio file, identified by
// its full path. Every getter goes to the file (nothing is cached, so a write by any
// thread or process is seen by the next read) and returns the key's default when the
// record or the key is missing; every setter writes one key at once.
#include "core/Clock.h"
#include "core/Ini.h"
#include "core/IniFile.h"
#include "core/ItemDate.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// Audio types of the key raf/audiotype.
enum ItemAudioType : int { kAudioWav = 0, kAudioMp3 = 1, kAudioNac = 2 };

inline constexpr int kEveryDay = 127;       // weekday mask, bit 0 Sunday .. bit 6 Saturday
inline constexpr int kEveryZone = 65535;    // zone mask, bit n is zone n + 1
inline constexpr int kOrderNotPlaced = -1;  // ann/order and music/order default
inline constexpr int32_t kDayEndSeconds = 86400;
inline constexpr int32_t kAutoplayTimeDefault = 12 * 3600;

// --- section raf ---
int32_t itemRotationRate(std::string_view record); // percent, 100
bool setItemRotationRate(std::string_view record, int32_t percent);
int32_t itemCueIn(std::string_view record); // ms, 0
bool setItemCueIn(std::string_view record, int32_t ms);
int32_t itemCueOut(std::string_view record); // ms, 0
bool setItemCueOut(std::string_view record, int32_t ms);
int itemAudioType(std::string_view record); // kAudioWav
bool setItemAudioType(std::string_view record, int audioType);
Moment itemAudioUpdate(std::string_view record); // date, not set
bool setItemAudioUpdate(std::string_view record, Moment when);

// --- section alc ---
Db itemLevel(std::string_view record); // measured loudness, 0dB
bool setItemLevel(std::string_view record, Db level);

// --- section scheduling ---
Moment itemCommence(std::string_view record); // date, not set
bool setItemCommence(std::string_view record, Moment date);
Moment itemExpire(std::string_view record); // date, not set
bool setItemExpire(std::string_view record, Moment date);
int32_t itemTimeStart(std::string_view record); // seconds of the day, 0
bool setItemTimeStart(std::string_view record, int32_t seconds);
int32_t itemTimeEnd(std::string_view record); // seconds of the day, 86400
bool setItemTimeEnd(std::string_view record, int32_t seconds);
int itemDaysOfWeek(std::string_view record); // low 7 bits only, 127
bool setItemDaysOfWeek(std::string_view record, int mask);

// --- section ann ---
int annOrder(std::string_view record); // -1
bool setAnnOrder(std::string_view record, int order);
bool annManualPlay(std::string_view record); // true
bool setAnnManualPlay(std::string_view record, bool on);
bool annConfirmPlay(std::string_view record); // false
bool setAnnConfirmPlay(std::string_view record, bool on);
int annZones(std::string_view record); // 65535
bool setAnnZones(std::string_view record, int mask);
bool annUser(std::string_view record); // true: made on this machine; false: from a pack
bool setAnnUser(std::string_view record, bool madeHere);
int32_t annWefFileId(std::string_view record); // 0
bool setAnnWefFileId(std::string_view record, int32_t id);
int32_t annWefFileDur(std::string_view record); // 0
bool setAnnWefFileDur(std::string_view record, int32_t value);

// --- section autoplay ---
bool annSequence(std::string_view record); // true: takes part in the rotation
bool setAnnSequence(std::string_view record, bool on);
bool annExactTime(std::string_view record); // false
bool setAnnExactTime(std::string_view record, bool on);

// The list of exact play times (seconds of the day) under autoplaycount/autoplay<i>time.
int autoplayTimeCount(std::string_view record);
int32_t autoplayTime(std::string_view record, int index); // 12:00:00 when missing
bool setAutoplayTime(std::string_view record, int index, int32_t seconds);
// The times listed: the autoplay<i>time keys the record holds with i below the count, in
// index order. A missing key lists nothing (the getter alone reads it as 12:00:00).
std::vector<int32_t> autoplayTimes(std::string_view record);
// Appends; returns the new index.
int addAutoplayTime(std::string_view record, int32_t seconds);
// Removes time `index` and closes the gap: every later listed time moves down one index;
// nothing when index is out of range.
void removeAutoplayTime(std::string_view record, int index);
// True when a listed time t lies in (a, b]; the window may run over midnight (a > b);
// a == b contains nothing.
bool autoplayTimeInWindow(std::string_view record, int32_t a, int32_t b);
bool autoplayTimeInWindow(std::span<const int32_t> times, int32_t a, int32_t b);
// The moment at which the first listed time inside (a, b] happened, `base` being the moment
// of time of day b; 0 when no time is inside.
Moment autoplayOccurrence(std::string_view record, Moment base, int32_t a, int32_t b);
Moment autoplayOccurrence(std::span<const int32_t> times, Moment base, int32_t a, int32_t b);

// --- section music ---
int musicOrder(std::string_view record); // -1
bool setMusicOrder(std::string_view record, int order);
Moment musicFirstLoad(std::string_view record); // date, not set
bool setMusicFirstLoad(std::string_view record, Moment date);
Moment musicPlayDate(std::string_view record); // date, not set
bool setMusicPlayDate(std::string_view record, Moment date);
int musicRandomize(std::string_view record); // 30
bool setMusicRandomize(std::string_view record, int weight);
std::string musicLogText(std::string_view record); // ""
bool setMusicLogText(std::string_view record, std::string_view text);

// A track's history, written in one replacement of its record: first load (when set),
// play date and random weight.
struct MusicHistory {
    Moment firstLoad = kDateNotSet; // not set: left as it is
    Moment playDate = kDateNotSet;
    int randomize = 30;
};
bool setMusicHistory(std::string_view record, const MusicHistory& history);
// Many tracks' histories, written together (one flush of the disk for all).
struct MusicHistoryWrite {
    std::string record;
    MusicHistory history;
    bool written = false;
};
void setMusicHistories(std::span<MusicHistoryWrite> writes);

// --- validity ---
// The five scheduling keys as they stand in one read of the record (one open and parse).
struct ItemScheduling {
    Moment commence = 0;
    Moment expire = 0;
    int32_t timeStart = 0;
    int32_t timeEnd = kDayEndSeconds;
    int daysOfWeek = kEveryDay;
};
ItemScheduling itemScheduling(std::string_view record);
// The validity test on keys already read.
bool isScheduleValidAt(const ItemScheduling& s, Moment now, int32_t timeOfDay, int dayBit);

// What the scheduling passes look at in a record, from one read of it, with the getters'
// defaults and rules.
struct ItemValues {
    ItemScheduling scheduling;
    int32_t rotationRate = 100;
    // music
    Moment firstLoad = kDateNotSet;
    Moment playDate = kDateNotSet;
    int32_t playedTimeOfDay = 0; // local seconds of the day of playDate, when it is set
    int randomize = 30;
    // announcements
    int annOrder = kOrderNotPlaced;
    bool exactTime = false;
    bool sequence = true;
    int autoplayCount = 0;
    std::vector<int32_t> autoplayTimes; // as autoplayTimes() lists them
};
ItemValues itemValues(const IniFile& record);
ItemValues itemValues(std::string_view record);

// The date window, the daily window (may run over midnight) and the weekday mask all hold.
// timeOfDay is local seconds of the day of `now`, dayBit its local weekday bit (1 << wday).
bool isItemValidAt(std::string_view record, Moment now, int32_t timeOfDay, int dayBit);
// Same, with the local time of day and weekday of `now` in the process zone.
bool isItemValidNow(std::string_view record, Moment now);

// --- the trio ---
// "<folder>/<name>": the record path with the text from its last "." removed.
std::string itemBasePath(std::string_view record);
// The record's file name without its last extension.
std::string itemDisplayName(std::string_view record);
// The folder part of the record path (without the trailing "/").
std::string itemFolder(std::string_view record);
// base + extension as the file lies on disk: files made on other systems arrive as
// "Name.WAV" or "Name.RAF", so the extension matches without regard to case. The exact
// spelling wins when it exists, then all upper case, then the other mixes; when none
// exists, base + extension itself.
std::string pathWithExtension(std::string_view base, std::string_view extension);
// "<folder>/<name>" + ".wav", ".mp3" or ".nac" (in any case, as pathWithExtension finds
// it); the extension of an unknown type is ".wav".
std::string itemAudioPath(std::string_view record, int audioType);
std::string itemAudioPath(std::string_view record); // by the record's audiotype
std::string itemScriptPath(std::string_view record); // ".scp"
const char* audioTypeExtension(int audioType);

// The audio file is held open by a player (in this process or another). A missing file, or
// any other failure, is not "in use".
bool itemAudioInUse(std::string_view record);

// --- lengths ---
// Frames and sample rate of an audio file; rate 0 when it cannot be opened.
struct AudioLength {
    int64_t frames = 0;
    int32_t rate = 0;
};
// The audio layer installs the opener (core cannot call it). Without one, every length is 0.
using ItemAudioLengthProvider = AudioLength (*)(std::string_view audioPath, int audioType);
void setItemAudioLengthProvider(ItemAudioLengthProvider provider);

// (frames div rate) * 1000 + ((frames mod rate) * 1000) div rate; 0 when it cannot be opened.
int32_t itemLengthMs(std::string_view record);
// itemLengthMs - cuein - cueout; may be negative.
int32_t itemPlayLengthMs(std::string_view record);

} // namespace kav
