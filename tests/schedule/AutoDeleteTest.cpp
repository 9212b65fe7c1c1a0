#include "schedule/AutoDelete.h"

#include "ScheduleFixture.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav::test {
namespace {

class AutoDelete : public ::testing::Test {
protected:
    void SetUp() override {
        setRules(2, 0, 2, 0); // both disabled unless a test says otherwise
    }
    void setRules(int expiredMode, int expiredValue, int oldestMode, int oldestValue) {
        iniSetInt(lib.settings, "settings", "autodelexpiredmode", expiredMode);
        iniSetInt(lib.settings, "settings", "autodelexpiredvalue", expiredValue);
        iniSetInt(lib.settings, "settings", "autodeloldestmode", oldestMode);
        iniSetInt(lib.settings, "settings", "autodeloldestvalue", oldestValue);
    }
    // A record with an audio file and a script beside it.
    std::string item(const std::string& folder, const std::string& name) {
        std::string record = folder + "/" + name + ".raf";
        setItemAudioType(record, kAudioWav);
        // The temporary streams close at the end of their statements, so no open handle stands in
        // the way when a step deletes the files.
        std::ofstream(folder + "/" + name + ".wav") << "RIFF";
        std::ofstream(folder + "/" + name + ".scp") << "words";
        return record;
    }
    bool step() { return autoDelete(lib.context(), log); }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    TestLibrary lib{localAt(0, 4)};
    RecordingLog log;
};

TEST_F(AutoDelete, ExpiredMusicGoesFirstThenAnnouncementsOneItemPerStep) {
    setRules(1, 0, 2, 0); // "Tracks above" 0 holds with any track
    const Moment now = lib.clock.now();
    std::string track = item(lib.music, "track");
    setItemExpire(track, now);
    // An item without an expiry date; it also keeps the track count above 0 after the expired one
    // is deleted.
    item(lib.music, "keep");
    std::string ann = item(lib.announcements, "ann");
    setItemExpire(ann, now - 86400);

    EXPECT_TRUE(step());
    EXPECT_FALSE(exists(track));
    EXPECT_FALSE(exists(lib.music + "/track.wav"));
    EXPECT_FALSE(exists(lib.music + "/track.scp"));
    EXPECT_TRUE(exists(ann));

    EXPECT_TRUE(step());
    EXPECT_FALSE(exists(ann));
    EXPECT_FALSE(step());
    EXPECT_TRUE(exists(lib.music + "/keep.raf"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Autodelete Expired Music Track: " + track,
                                                   "Autodelete Expired Announcement: " + ann}));
}

TEST_F(AutoDelete, OnlyFullDatesAtOrBeforeNowCountAsExpired) {
    setRules(1, 0, 2, 0);
    const Moment now = lib.clock.now();
    const struct {
        Moment expire;
        bool deleted;
    } cases[] = {{now, true},
                 {now - 1, true},
                 {now + 1, false},
                 {0, false},
                 {toYearly(now - 86400), false}}; // a yearly date is never "expired"
    for (const auto& c : cases) {
        // The item is built anew in each round, since the first two rounds delete it.
        std::string record = item(lib.music, "x");
        setItemExpire(record, c.expire);
        EXPECT_EQ(step(), c.deleted) << c.expire;
        EXPECT_EQ(exists(record), !c.deleted) << c.expire;
    }
}

TEST_F(AutoDelete, ExpiredRuleNotHoldingLeavesExpiredItems) {
    setRules(1, 5, 2, 0); // "Tracks above" 5 with one track
    std::string track = item(lib.music, "track");
    setItemExpire(track, lib.clock.now() - 10);
    EXPECT_FALSE(step());
    EXPECT_TRUE(exists(track));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AutoDelete, OldestTrackOnlyWhenTheRuleHoldsAndMoreThanTenRecords) {
    // Two conditions must both hold: more tracks than the value, and more than 10 tracks. Ten
    // above 5 fails the second, 11 above 50 the first.
    const struct {
        int tracks;
        int value;
        bool deleted;
    } cases[] = {{10, 5, false}, {11, 5, true}, {11, 50, false}, {51, 50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tracks << " tracks above " << c.value);
        TestLibrary fresh{localAt(0, 4)};
        iniSetInt(fresh.settings, "settings", "autodelexpiredmode", 2);
        iniSetInt(fresh.settings, "settings", "autodeloldestmode", 1);
        iniSetInt(fresh.settings, "settings", "autodeloldestvalue", c.value);
        std::string oldest = fresh.track("oldest", localAt(-40, 4));
        // The oldest and the first young track make two, so c.tracks - 2 copies complete the
        // count.
        fresh.copies(fresh.track("young", localAt(-1, 4)), c.tracks - 2);
        RecordingLog freshLog;
        EXPECT_EQ(autoDelete(fresh.context(), freshLog), c.deleted);
        EXPECT_EQ(exists(oldest), !c.deleted);
        EXPECT_EQ(freshLog.lines.size(), c.deleted ? 1u : 0u);
        if (c.deleted) {
            EXPECT_EQ(freshLog.lines[0], "Autodelete Oldest Music Track: " + oldest);
        }
    }
}

TEST_F(AutoDelete, OldestIsTheSmallestFirstLoadAndTracksWithoutOneGetTheClockTime) {
    setRules(2, 0, 1, 0);
    for (int i = 0; i < 9; ++i) lib.track("dated" + std::to_string(i), localAt(-2, 4));
    // If the missing first load were read as 0, this track would be the smallest and be deleted.
    // The step gives it the clock time instead, which makes it the newest. With nine dated tracks
    // and the older one there are 11 records, just enough for the rule to act.
    std::string undated = lib.track("undated");
    std::string older = lib.track("older", localAt(-3, 4));
    ASSERT_TRUE(step());
    EXPECT_FALSE(exists(older));
    EXPECT_EQ(musicFirstLoad(undated), lib.clock.now());
}

TEST_F(AutoDelete, EqualFirstLoadsDeleteTheFirstEnumerated) {
    setRules(2, 0, 1, 0);
    for (int i = 0; i < 11; ++i) lib.track("same" + std::to_string(i), localAt(-2, 4));
    // Taken before the step, while the track is still there; among equal values a later track does
    // not replace the first one found.
    const std::string first = TestLibrary::scan(lib.music).front();
    ASSERT_TRUE(step());
    EXPECT_FALSE(exists(first));
    EXPECT_EQ(TestLibrary::scan(lib.music).size(), 10u);
}

TEST_F(AutoDelete, OldestLeavesThePlaylistEvenWhenItIsPlaying) {
    setRules(2, 0, 1, 0);
    std::string oldest = item(lib.music, "oldest");
    setMusicFirstLoad(oldest, localAt(-9, 4));
    for (int i = 0; i < 10; ++i) lib.track("t" + std::to_string(i), localAt(-1, 4));
    // The playlist is searched without regard to case, so the entry with this spelling must be
    // removed too.
    std::string upper = oldest;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    lib.playlist.append({ScheduledEntry::Category::music, upper, 0});
    lib.playlist.append({ScheduledEntry::Category::music, lib.music + "/t1.raf", 0});
    lib.playlist.append({ScheduledEntry::Category::music, oldest, 0});

    {
        // The engine keeps the audio of the playing track open with a shared lock.
        platform::File playing = platform::File::open(
            lib.music + "/oldest.wav", platform::File::Mode::read, platform::File::Share::shared);
        ASSERT_TRUE(playing.isOpen());
        // The entries leave the playlist even though the deletion does not succeed. The open audio
        // file makes it fail: the step returns false, the record stays and nothing is logged, so a
        // later step can try again.
        EXPECT_FALSE(step());
        EXPECT_TRUE(exists(oldest));
        EXPECT_TRUE(log.lines.empty());
        ASSERT_EQ(lib.playlist.entries.size(), 1u);
        EXPECT_EQ(lib.playlist.entries[0].item.recordPath, lib.music + "/t1.raf");
    }
    EXPECT_TRUE(step());
    EXPECT_FALSE(exists(oldest));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Autodelete Oldest Music Track: " + oldest});
}

TEST_F(AutoDelete, RuleModes) {
    lib.track("a");
    lib.track("b");
    const std::string missing = lib.music + "/no/such/folder";
    // Read once and compared with one megabyte more in the table, so that case relies on the free
    // space staying steady during the test. The upper bound checked below also keeps free + 1
    // within int.
    const int64_t free = freeSpaceMb(lib.music);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, 4194303);
    EXPECT_EQ(freeSpaceMb(missing), 16384);
    // Both comparisons are strict. A missing folder reads as 16384 MB, which is below 16385 but
    // not below 16384; two tracks are above 1 but not above 2.
    const struct {
        std::string folder;
        int mode;
        int value;
        bool holds;
    } cases[] = {
        {lib.music, 0, 0, false},        {lib.music, 0, static_cast<int>(free) + 1, true},
        {missing, 0, 16384, false},      {missing, 0, 16385, true},
        {lib.music, 1, 1, true},         {lib.music, 1, 2, false},
        {missing, 1, 0, false},          {lib.music, 2, 1000000, false},
        {lib.music, -1, 1000000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autoDeleteRuleHolds(c.folder, c.mode, c.value), c.holds)
            << c.folder << " mode " << c.mode << " value " << c.value;
}

} // namespace
} // namespace kav::test
