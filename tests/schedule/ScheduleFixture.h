/*
 * Gives the schedule tests a player without audio, threads or real time. TestLibrary writes real
 * records into a temporary folder and hands out a context tied to its own clock, playlist,
 * counters and failed items; a test passes that context to the scheduler, then reads the outcome
 * from those same members. Time moves only when a test advances the virtual clock, and the queue
 * drains only when a test or the scheduler removes entries. The local-time helpers turn a day and
 * hour into the moments, times of day and weekday bits that selection takes.
 */
#pragma once
// A temporary player data folder (settings, Announcements, Music), a playlist and a player
// that record what the scheduler does, and a virtual clock.
#include "core/Clock.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "core/LogSink.h"
#include "platform/LocalTime.h"
#include "schedule/PlayerView.h"
#include "schedule/PlaylistView.h"
#include "schedule/ScheduleContext.h"
#include "tests/core/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace kav::test {

// Every item's audio lasts 30 seconds.
inline constexpr int32_t kItemMs = 30000;
// Both arguments are ignored, so records need no audio file: 1,323,000 / 44,100 = 30 seconds.
inline AudioLength fakeAudioLength(std::string_view, int) {
    return {44100LL * 30, 44100};
}

class FakePlaylist final : public PlaylistView {
public:
    struct Entry {
        ScheduledEntry item;
        int32_t durationMs;
    };
    int count() const override { return static_cast<int>(entries.size()); }
    int64_t totalQueuedMs() const override {
        int64_t total = 0;
        for (const Entry& e : entries) total += e.durationMs;
        return total;
    }
    // The call is counted even when the playlist is full. With 255 entries queued the next one is
    // refused and neither list changes. The length is looked up once, here; tests may overwrite
    // durationMs afterwards.
    bool append(const ScheduledEntry& entry) override {
        ++appendCalls;
        if (entries.size() >= 255) return false;
        entries.push_back({entry, itemPlayLengthMs(entry.recordPath)});
        appended.push_back(entry);
        return true;
    }
    // Only the queue is searched; appended keeps its history. Paths match without regard to case,
    // and the casts are needed because tolower is undefined for negative char values, as bytes of
    // non-ASCII names can be.
    void removeAllByPath(std::string_view path) override {
        std::erase_if(entries, [&](const Entry& e) {
            return std::ranges::equal(e.item.recordPath, path, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            });
        });
    }

    std::vector<Entry> entries;
    std::vector<ScheduledEntry> appended; // everything ever accepted, in order
    int appendCalls = 0;
};

class RecordingLog final : public LogSink {
public:
    void systemLog(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

class FakePlayer final : public PlayerView {
public:
    int64_t remainingMs() const override { return remaining; }
    bool playerStopped() const override { return stopped; }
    int64_t remaining = 0;
    bool stopped = false;
};

// Local moments of a fixed spring week (no daylight-saving change): day 0 is Monday
// 6 May 2024.
inline Moment localAt(int day, int hour, int minute = 0, int second = 0) {
    platform::LocalFields f;
    f.year = 2024;
    f.month = 5;
    f.day = 6 + day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return platform::localMoment(f).value();
}
inline int32_t hms(int hour, int minute = 0, int second = 0) {
    return hour * 3600 + minute * 60 + second;
}

// A projected moment with its local time of day and weekday bit.
struct Projected {
    Moment now;
    int32_t timeOfDay;
    int dayBit;
};
// The weekday becomes a single set bit, the form in which selection takes the day.
inline Projected projected(Moment now) {
    LocalDayTime t = localDayTime(now);
    return {now, t.secondsOfDay, 1 << t.weekday};
}

class TestLibrary {
public:
    // Start is in seconds, the clock in milliseconds. The audio length provider is one setting
    // shared by the libraries: destroying one clears it for others still alive, until another is
    // constructed.
    explicit TestLibrary(Moment start = localAt(0, 9))
        : clock(start * 1000), folder_("sched"), settings(folder_.file("settings.ini")),
          announcements(folder_.file("Announcements")), music(folder_.file("Music")) {
        std::filesystem::create_directories(announcements);
        std::filesystem::create_directories(music);
        setItemAudioLengthProvider(&fakeAudioLength);
    }
    ~TestLibrary() { setItemAudioLengthProvider(nullptr); }

    // The context refers to members of this library, so the library must outlive it and whatever
    // holds it.
    ScheduleContext context() {
        ScheduleContext ctx{settings, announcements, music, clock, playlist, &counters};
        ctx.failed = &failed;
        return ctx;
    }

    // An announcement record with the given order and exact times.
    std::string announcement(const std::string& name, int order,
                             std::initializer_list<int32_t> times = {}, bool sequence = true,
                             int rate = 100) {
        std::string record = announcements + "/" + name + ".raf";
        setAnnOrder(record, order);
        setAnnSequence(record, sequence);
        setItemRotationRate(record, rate);
        for (int32_t t : times) addAutoplayTime(record, t);
        return record;
    }

    // A music track last played at `playDate` (0: never seen) with the given weight.
    std::string track(const std::string& name, Moment playDate = 0, int randomize = 30,
                      int rate = 100) {
        std::string record = music + "/" + name + ".raf";
        setItemRotationRate(record, rate);
        setMusicRandomize(record, randomize);
        // Never seen means that neither date is written. Otherwise the first load equals the last
        // play, so the track's age counts from that play.
        if (playDate != 0) {
            setMusicPlayDate(record, playDate);
            setMusicFirstLoad(record, playDate);
        }
        return record;
    }

    // `count` copies of a track record, made by copying one written record.
    void copies(const std::string& record, int count) {
        for (int i = 0; i < count; ++i)
            std::filesystem::copy_file(record, music + "/copy" + std::to_string(i) + ".raf");
    }

    // Keeps the order of enumeration, which tests rely on to tell which of several equal tracks
    // wins.
    static std::vector<std::string> scan(const std::string& folder) {
        std::vector<std::string> out;
        for (const std::string& r : LibraryScan(folder)) out.push_back(r);
        return out;
    }

    VirtualClock clock;
    // Must stay above the three paths, which the constructor builds from it in order of
    // declaration.
    TempFolder folder_;
    std::string settings;
    std::string announcements;
    std::string music;
    FakePlaylist playlist;
    PassCounters counters;
    FailedItems failed;
};

} // namespace kav::test
