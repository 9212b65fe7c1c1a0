#include "core/Dispatcher.h"
#include "core/ItemRecord.h"
#include "playback/Playlist.h"
#include "playback/PlaylistFile.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

namespace fs = std::filesystem;

// Counts posted tasks and runs them when told.
class QueueDispatcher final : public Dispatcher {
public:
    void post(Task task) override { tasks.push_back(std::move(task)); }
    // Timers are dropped, so a task handed to one would never run; only posts are counted.
    void startTimer(int, int64_t, Task) override {}
    void killTimer(int) override {}
    size_t runAll() {
        size_t n = tasks.size();
        // A task must not post from here: that would grow the vector while it is being walked.
        for (auto& t : tasks) t();
        tasks.clear();
        return n;
    }
    std::vector<Task> tasks;
};

// Takes the duration as given and reads nothing from disk, unlike makeItemEntry, which works it
// out from the record.
PlaylistEntry fileEntry(const std::string& path, int32_t durationMs = 1000, Moment playAt = 0,
                        uint32_t category = kCategoryMusic) {
    PlaylistEntry e;
    e.setPath(path);
    e.setKind(kEntryFile, category);
    e.durationMs = durationMs;
    e.playAt = playAt;
    return e;
}

std::vector<std::string> names(const Playlist& p) {
    std::vector<std::string> out;
    for (const PlaylistEntry& e : p.snapshot()) out.push_back(e.displayName());
    return out;
}

class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override {
        playlist_.setObserver(&dispatcher_, [this] { ++notified_; });
    }
    // Notifications posted since the last call.
    size_t notifications() {
        // The count rises only when the queued callbacks run, so they are run first; the reset
        // then limits the next call to newer changes.
        dispatcher_.runAll();
        size_t n = notified_;
        notified_ = 0;
        return n;
    }

    test::TempFolder dir_{"playlist"};
    // Declared before playlist_, which is given its address, and therefore destroyed after it.
    QueueDispatcher dispatcher_;
    Playlist playlist_;
    size_t notified_ = 0;
};

TEST_F(PlaylistTest, InsertPositions) {
    playlist_.insertEntry(fileEntry("/m/a.raf"), 0);
    playlist_.insertEntry(fileEntry("/m/b.raf"), 5); // past the end: appended at index 1
    playlist_.insertEntry(fileEntry("/m/c.raf"), 5); // at 2
    // A negative index appends as well.
    playlist_.insertEntry(fileEntry("/m/d.raf"), -1);
    playlist_.insertEntry(fileEntry("/m/e.raf"), 0);
    // The list is e, a, b, c, d by now, so index 2 places f in front of b.
    playlist_.insertEntry(fileEntry("/m/f.raf"), 2);
    EXPECT_EQ(names(playlist_), (std::vector<std::string>{"e", "a", "f", "b", "c", "d"}));
    EXPECT_EQ(notifications(), 6u);
}

TEST_F(PlaylistTest, EntriesInsertedTogetherAreOneChangeAndAllOrNone) {
    playlist_.appendEntry(fileEntry("/m/a.raf"));
    notifications();
    const std::vector<PlaylistEntry> two{fileEntry("/m/x.raf"), fileEntry("/m/y.raf")};
    ASSERT_TRUE(playlist_.insertEntries(two, 0));
    EXPECT_EQ(names(playlist_), (std::vector<std::string>{"x", "y", "a"}));
    EXPECT_EQ(notifications(), 1u);
    ASSERT_TRUE(playlist_.insertEntries(two, 9)); // past the end: appended
    EXPECT_EQ(names(playlist_), (std::vector<std::string>{"x", "y", "a", "x", "y"}));

    while (playlist_.count() < Playlist::kMaxEntries - 1)
        playlist_.appendEntry(fileEntry("/m/f.raf"));
    notifications();
    EXPECT_FALSE(playlist_.insertEntries(two, 0)); // one slot left: neither goes in
    EXPECT_EQ(playlist_.count(), Playlist::kMaxEntries - 1);
    EXPECT_EQ(names(playlist_).front(), "x");
    EXPECT_EQ(notifications(), 0u);
}

TEST_F(PlaylistTest, HoldsAtMost255) {
    for (int i = 0; i < Playlist::kMaxEntries; ++i)
        ASSERT_TRUE(playlist_.appendEntry(fileEntry("/m/" + std::to_string(i) + ".raf", 10)));
    notifications();
    // A full list refuses an append and an insert alike, and a refused change sends no notice.
    EXPECT_FALSE(playlist_.appendEntry(fileEntry("/m/x.raf")));
    EXPECT_FALSE(playlist_.insertEntry(fileEntry("/m/x.raf"), 0));
    EXPECT_EQ(notifications(), 0u);
    EXPECT_EQ(playlist_.count(), 255);
    // The head's duration comes fresh from its record, which is missing: 0.
    EXPECT_EQ(playlist_.totalQueuedMs(), 254 * 10);
    {
        // The mutex is taken by the caller here and held for as long as the entry is read.
        std::lock_guard lock(playlist_.mutex());
        EXPECT_EQ(playlist_.entryAt(255).pathText(), "/m/0.raf"); // out of range: the head
    }
    playlist_.removeEntryAt(254);
    EXPECT_TRUE(playlist_.appendEntry(fileEntry("/m/x.raf")));
    EXPECT_EQ(playlist_.count(), 255);
}

TEST_F(PlaylistTest, Removal) {
    for (const char* p : {"/m/One.raf", "/a/two.raf", "/m/one.raf", "/m/Two.raf", "/a/two.raf"})
        playlist_.appendEntry(fileEntry(p));
    notifications();

    EXPECT_FALSE(playlist_.removeFirstByName("three"));
    // With five entries the valid indexes are 0 to 4; one past the end and a negative one both
    // change nothing and notify nobody.
    playlist_.removeEntryAt(5);
    playlist_.removeEntryAt(-1);
    EXPECT_EQ(notifications(), 0u);

    // Names match regardless of case and only the first match goes, so "one" further down stays.
    EXPECT_TRUE(playlist_.removeFirstByName("ONE"));
    EXPECT_EQ(names(playlist_), (std::vector<std::string>{"two", "one", "Two", "two"}));
    // The whole path is compared, again regardless of case: both /a/two.raf entries go, while
    // /m/Two.raf stays despite its equal name.
    EXPECT_EQ(playlist_.removeAllByPath("/A/TWO.raf"), 2);
    EXPECT_EQ(names(playlist_), (std::vector<std::string>{"one", "Two"}));
    EXPECT_EQ(playlist_.removeAllByPath("/nowhere.raf"), 0);
    // One notice for the removal by name and one for the two paths removed together; the call that
    // matched nothing adds none.
    EXPECT_EQ(notifications(), 2u);

    PlaylistEntry head;
    EXPECT_TRUE(playlist_.popHead(head));
    EXPECT_EQ(head.pathText(), "/m/one.raf");
    EXPECT_TRUE(playlist_.popHead(head));
    // Popping an empty list also resets the output to a default entry, so the caller is not left
    // with the previous head.
    EXPECT_FALSE(playlist_.popHead(head));
    EXPECT_EQ(head, PlaylistEntry{});
    EXPECT_EQ(head.flags, 0xFFu);
    EXPECT_EQ(playlist_.count(), 0);
}

TEST_F(PlaylistTest, TemporaryFilesGoWithTheirEntries) {
    std::string removedAudio = dir_.file("r1.raw");
    std::string poppedAudio = dir_.file("r2.raw");
    test::writeText(removedAudio, "x");
    test::writeText(poppedAudio, "x");
    playlist_.appendEntry(makeTemporaryEntry(removedAudio));
    playlist_.appendEntry(makeTemporaryEntry(poppedAudio));
    // Removing an unplayed entry deletes its audio file at once, whereas popping hands the file on
    // to whoever plays it.
    playlist_.removeEntryAt(0);
    EXPECT_FALSE(fs::exists(removedAudio));
    PlaylistEntry head;
    ASSERT_TRUE(playlist_.popHead(head));
    EXPECT_TRUE(head.isTemporary());
    EXPECT_TRUE(fs::exists(poppedAudio)); // its stream deletes it after playing
}

TEST_F(PlaylistTest, DerivedValuesFollowTheHead) {
    test::ScopedZone zone(test::kBerlinZone);
    std::string record = dir_.file("Ad.raf");
    // No audio is behind this record, so its length counts as 0 and the duration becomes 0 - 1500
    // - 500 = -2000 ms.
    test::writeText(record, "[raf]\r\ncuein=0:00:01.500\r\ncueout=0:00:00.500\r\n");

    EXPECT_EQ(playlist_.headPlayAt(), 0);
    playlist_.appendEntry(makeCommandEntry(kPlayerStopText));
    EXPECT_EQ(playlist_.headCueInMs(), 0);
    // Stored as 1000, but the head's duration is refreshed from the record: -2000.
    playlist_.appendEntry(fileEntry(record, 1000, 3'000'000'000, kCategoryAnnouncement));
    playlist_.appendEntry(fileEntry("/m/b.raf", 700));
    // The command is still the head, so the record's entry counts with its stored value: 0 + 1000
    // + 700.
    EXPECT_EQ(playlist_.totalQueuedMs(), 1700);
    EXPECT_EQ(playlist_.headCueInMs(), 0);

    PlaylistEntry head;
    // With the command gone the record's entry becomes the head, and the cue-in, the moment and
    // the refreshed duration now come from it.
    playlist_.popHead(head);
    EXPECT_EQ(head.displayName(), kPlayerStopText);
    EXPECT_EQ(playlist_.headCueInMs(), 1500);
    // Above 2'147'483'647, so the moment would turn negative if it passed through a signed 32-bit
    // number.
    EXPECT_EQ(playlist_.headPlayAt(), 3'000'000'000);
    EXPECT_EQ(playlist_.totalQueuedMs(), -2000 + 700);
    {
        std::lock_guard lock(playlist_.mutex());
        // The refreshed duration is found in the entry itself, not just in the total.
        EXPECT_EQ(playlist_.entryAt(0).durationMs, -2000);
    }
    playlist_.clear();
    EXPECT_EQ(playlist_.totalQueuedMs(), 0);
    EXPECT_EQ(playlist_.headCueInMs(), 0);
    EXPECT_EQ(playlist_.headPlayAt(), 0);
}

TEST_F(PlaylistTest, EntryBuilders) {
    PlaylistEntry c = makeCommandEntry(kPlayerRestartText);
    EXPECT_EQ(c.kind(), kEntryCommand);
    EXPECT_EQ(c.category(), kCategoryCommand);
    EXPECT_EQ(c.flags, 0xEEu);
    EXPECT_EQ(c.durationMs, 0);
    EXPECT_EQ(c.displayName(), kPlayerRestartText);

    std::string record = dir_.file("Track.one.raf");
    test::writeText(record, "[raf]\r\ncuein=0:00:01.000\r\n");
    PlaylistEntry f = makeItemEntry(kCategoryMusic, record, 77);
    EXPECT_EQ(f.flags, 0x10u);
    EXPECT_EQ(f.durationMs, -1000); // no audio opener installed: length 0
    EXPECT_EQ(f.playAt, 77);
    // Only the last extension is dropped; the dot within the name stays.
    EXPECT_EQ(f.displayName(), "Track.one");

    PlaylistEntry longPath;
    longPath.setPath(std::string(300, 'p'));
    EXPECT_EQ(longPath.pathText().size(), 259u);
}

TEST_F(PlaylistTest, SaveAndLoad) {
    std::string bpl = dir_.file("list.bpl");
    playlist_.appendEntry(fileEntry("/m/a.raf", 1234, 0));
    playlist_.appendEntry(makeCommandEntry(kPlayerStopText));
    playlist_.appendEntry(fileEntry("/a/b.raf", -50, 3'129'361'200, kCategoryAnnouncement));
    playlist_.appendEntry(makeTemporaryEntry(dir_.file("remote.raw")));
    ASSERT_TRUE(playlist_.savePlaylist(bpl));
    // The temporary entry is written like the others, hence four records; it is the load that
    // leaves it out.
    EXPECT_EQ(fs::file_size(bpl), 4 * kBplRecordBytes);

    Playlist loaded;
    EXPECT_EQ(loaded.loadPlaylist(bpl), 3); // the temporary entry is not taken from a file
    std::vector<PlaylistEntry> original = playlist_.snapshot();
    std::vector<PlaylistEntry> back = loaded.snapshot();
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0], original[0]);
    EXPECT_EQ(back[1], original[1]);
    EXPECT_EQ(back[2], original[2]); // a 2069 moment survives its 32 bits
    EXPECT_EQ(loaded.loadPlaylist(dir_.file("missing.bpl")), 0);

    // Loading appends and is cut off at 255.
    Playlist nearlyFull;
    for (int i = 0; i < 254; ++i) nearlyFull.appendEntry(fileEntry("/m/x.raf"));
    // One place is free, so of the three loadable records only the first gets in, and the result
    // counts just that one.
    EXPECT_EQ(nearlyFull.loadPlaylist(bpl), 1);
    EXPECT_EQ(nearlyFull.count(), 255);
    EXPECT_EQ(nearlyFull.snapshot().back(), original[0]);

    // The save replaces the file whole and leaves no temporary behind.
    playlist_.clear();
    ASSERT_TRUE(playlist_.savePlaylist(bpl));
    // Saving an empty list leaves an empty file, with none of the four earlier records.
    EXPECT_EQ(fs::file_size(bpl), 0u);
    // The one file is list.bpl itself, as remote.raw was only named and never written.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
    // Folders missing from the path are not created; the save reports failure.
    EXPECT_FALSE(playlist_.savePlaylist(dir_.file("no/such/folder/x.bpl")));
}

} // namespace
} // namespace kav
