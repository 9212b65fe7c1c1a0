#include "schedule/MusicSelection.h"

#include "ScheduleFixture.h"
#include "platform/AtomicFile.h"
#include "schedule/AnnouncementSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace kav::test {
namespace {

class MusicSelection : public ::testing::Test {
protected:
    // The wake goes in as the longest wait in seconds; a pass that meets a track not yet playable
    // lowers it to the seconds until that track opens.
    bool select(SchedulerState& state, Moment now, int32_t& wake) {
        const Projected p = projected(now);
        return selectMusic(lib.context(), state, p.now, p.timeOfDay, p.dayBit, wake);
    }
    bool select(SchedulerState& state, Moment now) {
        int32_t wake = 900;
        return select(state, now, wake);
    }
    // Not a pure read: scoring can write history into the record, which the first-seen and future
    // play date tests rely on.
    double score(const std::string& record, Moment now) {
        const Projected p = projected(now);
        return musicScore(lib.clock, record, p.now, p.timeOfDay, p.dayBit);
    }
    // Reads appended rather than entries, because a test may fill entries directly without any
    // selection taking place.
    std::string chosenName() const {
        return lib.playlist.appended.empty()
                   ? ""
                   : itemDisplayName(lib.playlist.appended.back().recordPath);
    }

    // The virtual clock stands at noon of day 0 and does not follow the moment a test passes in,
    // so clock time and projected time can differ.
    TestLibrary lib{localAt(0, 12)};
};

TEST_F(MusicSelection, SmallLibraryIsAlwaysScoredInFull) {
    lib.copies(lib.track("t", localAt(0, 8)), 19);
    SchedulerState state;
    // Preset to the true size, one track plus 19 copies, so that the first step already computes
    // its stride from 20.
    state.musicTrackCount = 20;
    // Sixteen seconds apart, k runs through 0..7; 7 x 20 / 200 is still stride 0.
    for (int step = 0; step < 8; ++step) {
        lib.counters.recordsOpened = 0;
        ASSERT_TRUE(select(state, localAt(0, 12) + 16 * step));
        EXPECT_EQ(lib.counters.recordsOpened, 20u) << step;
        EXPECT_EQ(state.musicTrackCount, 20);
    }
}

TEST_F(MusicSelection, LargeLibraryIsSampledByStride) {
    const Moment now = 1166000000; // (now / 16) mod 8 = 0: the whole folder
    lib.copies(lib.track("t", now - 3 * 86400), 999);
    SchedulerState state;
    ASSERT_TRUE(select(state, now));
    EXPECT_EQ(lib.counters.recordsOpened, 1000u);
    EXPECT_EQ(state.musicTrackCount, 1000);

    // Sixteen seconds on, k = 1: stride 5, every fifth track from position 0.
    lib.counters.recordsOpened = 0;
    // The count of 1000 left by the full pass gives 1 x 1000 / 200 = 5.
    ASSERT_TRUE(select(state, now + 16));
    EXPECT_EQ(lib.counters.recordsOpened, 200u);
    // A sampled pass must keep the full folder size, not the 200 it opened; otherwise k = 7 would
    // give stride 7 instead of 35.
    EXPECT_EQ(state.musicTrackCount, 1000);

    // k = 7: stride 35, start offset (now mod 35) - 1.
    lib.counters.recordsOpened = 0;
    const Moment later = now + 16 * 7 + 3;
    ASSERT_TRUE(select(state, later));
    // This moment is divisible by 35, so the offset would be -1 and is clamped to position 0.
    const int64_t first = std::max<int64_t>(later % 35 - 1, 0);
    // Adding 34 rounds the division up: 1034 / 35 = 29 records, at positions 0, 35 and so on to
    // 980.
    EXPECT_EQ(lib.counters.recordsOpened, uint64_t((1000 - first + 34) / 35));
}

TEST_F(MusicSelection, SampledPassThatFindsNothingScoresEverythingAgain) {
    lib.track("x", localAt(0, 8));
    lib.track("y", localAt(0, 8));
    const std::vector<std::string> records = TestLibrary::scan(lib.music);
    // The sample (stride 2, now even: position 0 only) holds an invalid track.
    setItemCommence(records[0], localAt(0, 12) + 500);
    SchedulerState state;
    state.musicTrackCount = 400; // k = 1 gives stride 2
    // Steps forward to an even second with k = 1. The cycle of k is 8 x 16 = 128 s long, so the
    // search ends well before the 500 s at which the first track becomes valid.
    Moment now = localAt(0, 12);
    while ((now / 16) % 8 != 1 || now % 2 != 0) ++now;
    int32_t wake = 900;
    ASSERT_TRUE(select(state, now, wake));
    EXPECT_EQ(lib.playlist.appended.back().recordPath, records[1]);
    // One record is opened by the sample and two by the full pass after it.
    EXPECT_EQ(lib.counters.recordsOpened, 3u);
    // The track that is not yet valid lowers the wake even though another one was chosen.
    EXPECT_EQ(wake, localAt(0, 12) + 500 - now);
}

TEST_F(MusicSelection, NothingPlayableLowersTheWakeToTheNextOpening) {
    const Moment now = localAt(0, 12);
    setItemCommence(lib.track("later", localAt(0, 8)), now + 700);
    std::string windowed = lib.track("windowed", localAt(0, 8));
    setItemTimeStart(windowed, hms(12, 5));
    setItemTimeEnd(windowed, hms(13));
    lib.track("silent", localAt(0, 8), 30, 0);
    SchedulerState state;
    int32_t wake = 900;
    EXPECT_FALSE(select(state, now, wake));
    EXPECT_TRUE(lib.playlist.appended.empty());
    // The commence date offers 700 s and the window opening at 12:05 offers 300 s; the nearer one
    // wins. The rate 0 track offers no moment to wait for.
    EXPECT_EQ(wake, 300);
}

TEST_F(MusicSelection, EmptyFolderQueuesNothing) {
    SchedulerState state;
    int32_t wake = 900;
    EXPECT_FALSE(select(state, localAt(0, 12), wake));
    EXPECT_EQ(wake, 900);
    EXPECT_EQ(state.musicTrackCount, 0);
}

TEST_F(MusicSelection, EqualScoresGoToTheFirstEnumerated) {
    lib.track("p", localAt(0, 8), 42);
    lib.track("q", localAt(0, 8), 42);
    lib.track("r", localAt(0, 8), 42);
    // Taken from a scan, so the test does not assume that the folder is enumerated by name.
    const std::string first = TestLibrary::scan(lib.music).front();
    SchedulerState state;
    ASSERT_TRUE(select(state, localAt(0, 12)));
    EXPECT_EQ(lib.playlist.appended.back().recordPath, first);
    EXPECT_EQ(lib.playlist.appended.back().category, ScheduledEntry::Category::music);
    EXPECT_EQ(lib.playlist.appended.back().playAt, 0);
}

TEST_F(MusicSelection, RateZeroIsNeverChosen) {
    lib.track("old", localAt(-30, 8), 30, 0);
    // One hour at rate 1 is still a positive score, which beats thirty days at rate 0.
    lib.track("recent", localAt(0, 11), 30, 1);
    SchedulerState state;
    ASSERT_TRUE(select(state, localAt(0, 12)));
    EXPECT_EQ(chosenName(), "recent");

    // A second library needs a direct call, as the helpers use lib. Its destructor also clears the
    // audio length provider, so lib must not need item lengths after it is gone.
    TestLibrary zero{localAt(0, 12)};
    zero.track("a", localAt(-3, 8), 30, 0);
    zero.track("b", localAt(-3, 8), 30, -5);
    SchedulerState other;
    int32_t wake = 900;
    const Projected p = projected(localAt(0, 12));
    EXPECT_FALSE(selectMusic(zero.context(), other, p.now, p.timeOfDay, p.dayBit, wake));
    EXPECT_TRUE(zero.playlist.appended.empty());
}

TEST_F(MusicSelection, LongestUnplayedWinsAndItsHistoryIsWritten) {
    lib.track("yesterday", localAt(-1, 20));
    lib.track("lastweek", localAt(-7, 20));
    lib.track("hourago", localAt(0, 11));
    SchedulerState state;
    const Moment now = localAt(0, 12);
    ASSERT_TRUE(select(state, now));
    EXPECT_EQ(chosenName(), "lastweek");
    const std::string chosen = lib.playlist.appended.back().recordPath;
    // Selection itself writes the play date, so this track no longer counts as unplayed for a week
    // at the next pass.
    EXPECT_EQ(musicPlayDate(chosen), now);
}

TEST_F(MusicSelection, ScoreFollowsTheSameTimePenaltyAndTheRandomWeight) {
    const Moment now = localAt(1, 12);
    const double day = 86400;
    // The score is rate x seconds since the last play x time-of-day factor x weight factor. The
    // time-of-day factor is 0.66 + d / 37800 while the clock times differ by d < 12600 s, and 1
    // from 3.5 h on. The weight factor is 0.85 + 0.01 x weight, with 250 capped at 50. The first
    // case gives 8640000 x 0.66 x 1.15 = 6557760.
    const struct {
        const char* what;
        Moment playDate;
        int randomize;
        int rate;
        double expected;
    } cases[] = {
        {"same time yesterday", localAt(0, 12), 30, 100, 100 * day * 0.66 * 1.15},
        {"an hour later yesterday", localAt(0, 13), 30, 100,
         100 * (day - 3600) * (0.66 + 3600 / 37800.0) * 1.15},
        {"3.5 h earlier", localAt(0, 8, 30), 30, 100, 100 * (day + 12600) * 1.15},
        {"just under 3.5 h later", localAt(0, 15, 29, 59), 30, 100,
         100 * (day - 12599) * (0.66 + 12599 / 37800.0) * 1.15},
        {"weight 0", localAt(0, 20), 0, 100, 100 * (day - 8 * 3600) * 0.85},
        {"weight 250 counts as 50", localAt(0, 20), 250, 100, 100 * (day - 8 * 3600) * 1.35},
        {"rate 40", localAt(0, 20), 30, 40, 40 * (day - 8 * 3600) * 1.15},
        {"rate 0", localAt(0, 20), 30, 0, 0.0},
    };
    for (const auto& c : cases) {
        // The same file is rewritten for each case, with rate, weight and both dates set anew, so
        // nothing carries over.
        std::string record = lib.track("s", c.playDate, c.randomize, c.rate);
        // The tolerance is relative, so the rate 0 case must give exactly 0.
        EXPECT_NEAR(score(record, now), c.expected, c.expected * 1e-12) << c.what;
    }
}

TEST_F(MusicSelection, PlayDateInTheFutureScoresTheRateAndIsPulledBack) {
    const Moment now = localAt(0, 12);
    std::string record = lib.track("f", now + 7200, 30, 80);
    // The age counts as 1, but the penalty still uses the 2 h between the two clock times, giving
    // about 78.2.
    EXPECT_NEAR(score(record, now), 80 * (0.66 + 7200 / 37800.0) * 1.15, 1e-9);
    EXPECT_EQ(musicPlayDate(record), now);
}

TEST_F(MusicSelection, InvalidTrackScoresZero) {
    const Moment now = localAt(0, 12);
    std::string record = lib.track("e", localAt(-1, 8));
    // Expiry at exactly now already makes the track invalid.
    setItemExpire(record, now);
    EXPECT_EQ(score(record, now), 0.0);
}

TEST_F(MusicSelection, FirstSeenTrackIsStampedWithTheClockTime) {
    // Projected moment equal to the clock time: half an hour since the "last play".
    const Moment clockNow = lib.clock.now();
    // No dates are stored, which marks the track as never seen; its preset weight of 30 is
    // replaced when it is scored.
    std::string record = lib.track("new");
    const double expected = 100 * 1800 * (0.66 + 1800 / 37800.0) * (0.85 + 0.01 * (clockNow % 60));
    EXPECT_NEAR(score(record, clockNow), expected, expected * 1e-12);
    EXPECT_EQ(musicFirstLoad(record), clockNow);
    EXPECT_EQ(musicPlayDate(record), clockNow - 1800);
    EXPECT_EQ(musicRandomize(record), clockNow % 60);

    // A projected moment ahead of the clock: the history still carries the clock time.
    std::string other = lib.track("other");
    score(other, clockNow + 95);
    EXPECT_EQ(musicFirstLoad(other), clockNow);
    EXPECT_EQ(musicPlayDate(other), clockNow - 1800);
}

TEST_F(MusicSelection, NotePlayedDrawsTheWeightFromARangeByAge) {
    // now mod 600 = 599, so the four ranges give four different weights.
    const Moment now = 1715000399;
    // The ages sit on both sides of the limits at 2, 14 and 98 days. A first load in the future,
    // age -10, falls into the last range of 30.
    const struct {
        Moment age;
        int range;
    } cases[] = {{0, 60},       {172799, 60},  {172800, 50},  {1209599, 50},
                 {1209600, 40}, {8467199, 40}, {8467200, 30}, {-10, 30}};
    for (const auto& c : cases) {
        std::string record = lib.track("n");
        setMusicFirstLoad(record, now - c.age);
        notePlayed(lib.clock, record, now);
        EXPECT_EQ(musicRandomize(record), now % c.range) << c.age;
        EXPECT_EQ(musicPlayDate(record), now);
    }
    // Without a first-load date the clock time is written and used.
    std::string fresh = lib.track("fresh");
    notePlayed(lib.clock, fresh, lib.clock.now());
    EXPECT_EQ(musicFirstLoad(fresh), lib.clock.now());
    EXPECT_EQ(musicRandomize(fresh), lib.clock.now() % 60);
}

TEST_F(MusicSelection, FullPlaylistStillUpdatesTheHistory) {
    std::string record = lib.track("h", localAt(0, 8));
    // Fills the fake playlist to its limit of 255 directly, so append refuses the track and
    // appended stays empty.
    for (int i = 0; i < 255; ++i) lib.playlist.entries.push_back({{}, 0});
    SchedulerState state;
    EXPECT_TRUE(select(state, localAt(0, 12)));
    EXPECT_TRUE(lib.playlist.appended.empty());
    EXPECT_EQ(musicPlayDate(record), localAt(0, 12));
}

// Every write of the records fails, as on a full disk, for any user: the writer's temporary
// name is taken by a folder it cannot remove.
class BlockedWrites {
public:
    explicit BlockedWrites(std::vector<std::string> records) : records_(std::move(records)) {
        for (const std::string& r : records_)
            std::filesystem::create_directories(platform::replaceTempPath(r) + "/in-the-way");
    }
    ~BlockedWrites() { lift(); }
    void lift() {
        for (const std::string& r : records_)
            std::filesystem::remove_all(platform::replaceTempPath(r));
    }

private:
    std::vector<std::string> records_;
};

// A full disk must not hold the rotation on one track: the dates that cannot be written are
// what selection uses until they are, and they reach the records once writes work again.
TEST_F(MusicSelection, RotationGoesOnWhilePlayDatesCannotBeWritten) {
    const struct {
        const char* what;
        Moment playDates[3]; // of a, b and c; 0: never seen
    } cases[] = {
        {"tracks played before", {localAt(-3, 8), localAt(-2, 8), localAt(-1, 8)}},
        {"tracks never seen", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestLibrary own{localAt(0, 12)};
        RecordingLog log;
        ScheduleContext ctx = own.context();
        ctx.log = &log;
        std::vector<std::string> tracks; // a, b, c
        for (int i = 0; i < 3; ++i)
            tracks.push_back(own.track(std::string(1, char('a' + i)), c.playDates[i]));
        // Equal weights: each pass takes the one played longest ago, ties the first met.
        const std::vector<std::string> turn =
            c.playDates[0] != 0 ? tracks : TestLibrary::scan(own.music);
        auto pass = [&](SchedulerState& state, Moment now) {
            const Projected p = projected(now);
            int32_t wake = 900;
            EXPECT_TRUE(selectMusic(ctx, state, p.now, p.timeOfDay, p.dayBit, wake));
            return own.playlist.appended.back().recordPath;
        };

        SchedulerState state;
        BlockedWrites blocked(tracks);
        std::map<std::string, Moment> lastChosen;
        std::vector<std::string> order;
        for (int i = 0; i < 6; ++i) {
            const Moment now = localAt(0, 12) + 180 * i;
            order.push_back(pass(state, now));
            lastChosen[order.back()] = now;
        }
        EXPECT_EQ(order,
                  (std::vector<std::string>{turn[0], turn[1], turn[2], turn[0], turn[1], turn[2]}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(musicPlayDate(tracks[i]), c.playDates[i]);
        EXPECT_EQ(state.playDates.keptCount(), 3u);
        EXPECT_EQ(log.lines.size(), 1u); // once, not once a pass

        // Space returns: the next pass writes what was kept, then its own choice.
        blocked.lift();
        const Moment later = localAt(0, 12) + 180 * 6;
        lastChosen[pass(state, later)] = later;
        EXPECT_EQ(state.playDates.keptCount(), 0u);
        for (const std::string& r : tracks) EXPECT_EQ(musicPlayDate(r), lastChosen[r]) << r;

        // A record deleted while its date was kept is not made again by the late write;
        // a new stretch of failures is reported again.
        {
            BlockedWrites again(tracks);
            pass(state, later + 180);
            ASSERT_EQ(state.playDates.keptCount(), 1u);
            EXPECT_EQ(log.lines.size(), 2u);
            for (const std::string& r : tracks) std::filesystem::remove(r);
        }
        state.playDates.writeKept();
        EXPECT_EQ(state.playDates.keptCount(), 0u);
        for (const std::string& r : tracks) EXPECT_FALSE(std::filesystem::exists(r)) << r;
    }
}

// A track whose audio could not be played is passed over, however long it has waited,
// until its files change; so is an announcement.
TEST_F(MusicSelection, ItemsThatFailedArePassedOverUntilTheirFilesChange) {
    const std::string oldest = lib.track("oldest", localAt(0, 6));
    lib.track("newer", localAt(0, 9));
    lib.failed.markFailed(oldest);
    SchedulerState state;
    ASSERT_TRUE(select(state, localAt(0, 12)));
    EXPECT_EQ(chosenName(), "newer");
    // The audio arrives: it is the oldest again.
    std::ofstream(itemAudioPath(oldest), std::ios::binary) << "RIFF";
    ASSERT_TRUE(select(state, localAt(0, 12) + 20));
    EXPECT_EQ(chosenName(), "oldest");

    const std::string timed = lib.announcement("timed", 1, {hms(12, 0, 10)});
    lib.failed.markFailed(timed);
    SchedulerState announcements = SchedulerState::atStart(localAt(0, 12));
    int32_t wake = 900;
    const Projected p = projected(localAt(0, 12, 0, 30));
    iniSetBool(lib.settings, "settings", "sequence", false);
    EXPECT_FALSE(
        selectAnnouncement(lib.context(), announcements, p.now, p.timeOfDay, p.dayBit, wake));
}

} // namespace
} // namespace kav::test

namespace kav {
namespace {

// A track deleted between its choice and the note of its play (a pack deleting it, the
// user) gets no new record holding a play date alone.
TEST(MusicPlayDates, ADeletedTrackGetsNoRecordBack) {
    test::TempFolder dir("play-dates");
    const std::string gone = dir.file("Gone.raf");
    MusicPlayDates dates;
    dates.setPlayDate(gone, 1'700'000'000);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_EQ(dates.keptCount(), 0u);
}

} // namespace
} // namespace kav
