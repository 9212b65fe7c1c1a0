// Packed KAV folders: the index's lists and flags applied to the library, the names that
// must change nothing, the weighted progress, the player suspended around deletions, and
// what a stop, a busy audio file and a pack whose files never arrived do.
#include "delivery/packs/KavPack.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/RecordKeys.h"
#include "delivery/packs/KavIndex.h"
#include "delivery/packs/ReleaseItem.h"
#include "platform/File.h"
#include "tests/delivery/PackTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using Files = std::vector<std::string>;

// The music, announcements and pack folders, the load context and the recording host and progress
// come from PackFixture. The constructor adds two music items, one announcement of each origin and
// two items ready to load.
class KavPackTest : public ::testing::Test, protected test::PackFixture {
protected:
    // The base class is built before this member, so pack already has its value here.
    std::string index = pack + "/index.kav";

    KavPackTest() {
        item(music, "Old", "old audio");
        item(music, "Keep", "keep audio");
        // A user key of false marks an announcement as the supplier's. Deleting all announcements
        // takes those and leaves an item without the key, such as Mine.
        setAnnUser(item(announcements, "Supplier", "s"), false);
        item(announcements, "Mine", "m"); // made here: no user key
        item(pack, "New", "new audio");
        item(pack, "Ann", "ann audio");
        // Beside the library, where a name with a folder part would reach.
        item(dir.path().string(), "Outside", "outside");
        item(dir.path().string(), "Old", "outside old");
    }
    int loadIndex(const std::string& text) {
        test::writeIndex(index, text);
        return loadKavPack(index, load);
    }
};

TEST_F(KavPackTest, TheIndexListsAndFlagsChangeTheLibraryAsTheySay) {
    // One day either side of now, so the safe date is clearly ahead in one case and clearly past
    // in the other.
    const std::string future = formatItemDate(now() + 86400);
    const std::string past = formatItemDate(now() - 86400);
    // The whole content of both folders in sorted order. Comparing complete lists also catches a
    // file left behind or one that should not be there.
    const Files libraryMusic{"Keep.raf", "Keep.wav", "Old.raf", "Old.wav"};
    const Files libraryAnn{"Mine.raf", "Mine.wav", "Supplier.raf", "Supplier.wav"};
    struct Case {
        const char* name;
        std::string index;
        Files music;
        Files announcements;
        // Most cases load, so result and fraction have defaults and a row names them just where
        // they differ.
        int result = kPackLoaded;
        double fraction = 1.0; // at the end; 0 when the index gave no work to weigh
    };
    // Count bounds the key numbers: with count=5 a lone musdel3 is used and the gaps are passed
    // over, while with count=1 musdel1 is ignored. The flag accepts "true" and "t" but not "TRUE".
    // Where an added item is missing from the pack, New.raf still loads but no deletion takes
    // place, so an incomplete pack cannot empty the library. A name that matches nothing still
    // weighs, so its progress ends at 1.0.
    const Case cases[] = {
        {"add",
         "[musadd]\ncount=1\nmusadd0=New.raf\n",
         {"Keep.raf", "Keep.wav", "New.raf", "New.wav", "Old.raf", "Old.wav"},
         libraryAnn},
        {"delete", "[musdel]\ncount=1\nmusdel0=Old.raf\n", {"Keep.raf", "Keep.wav"}, libraryAnn},
        {"delete a name of no item", "[musdel]\ncount=1\nmusdel0=Nothing.raf\n", libraryMusic,
         libraryAnn},
        {"all", "[musdel]\nall=true\n", {}, libraryAnn},
        {"all before its safe date", "[musdel]\nall=true\nallsafedate=" + future + "\n",
         libraryMusic, libraryAnn, kPackLoaded, 0.0},
        {"all after its safe date",
         "[musdel]\nall=true\nallsafedate=" + past + "\n",
         {},
         libraryAnn},
        {"all in upper case", "[musdel]\nall=TRUE\n", libraryMusic, libraryAnn, kPackLoaded, 0.0},
        {"all, then add",
         "[musdel]\nall=t\n[musadd]\ncount=1\nmusadd0=New.raf\n",
         {"New.raf", "New.wav"},
         libraryAnn},
        {"names that are not plain file names",
         "[musdel]\ncount=7\nmusdel0=../Outside.raf\nmusdel1=Music/Old.raf\nmusdel2=C:Old.raf\n"
         "musdel3=..\\Old.raf\nmusdel4=\nmusdel5=..\nmusdel6=Old.wav\n"
         "[musadd]\ncount=2\nmusadd0=../Outside.raf\nmusadd1=..\n",
         libraryMusic, libraryAnn},
        {"a count larger than the keys",
         "[musdel]\ncount=5\nmusdel3=Old.raf\n",
         {"Keep.raf", "Keep.wav"},
         libraryAnn},
        {"keys past the count", "[musdel]\ncount=1\nmusdel1=Old.raf\n", libraryMusic, libraryAnn},
        {"an added item missing from the pack",
         "[musadd]\ncount=2\nmusadd0=New.raf\nmusadd1=Gone.raf\n[musdel]\nall=true\ncount=1\n"
         "musdel0=Keep.raf\n[anndel]\nall=true\n",
         {"Keep.raf", "Keep.wav", "New.raf", "New.wav", "Old.raf", "Old.wav"},
         libraryAnn,
         kPackFailed},
        {"names in another case: the items of those names",
         "[musdel]\ncount=1\nmusdel0=OLD.RAF\n[musadd]\ncount=1\nmusadd0=KEEP.raf\n",
         {"Keep.raf", "Keep.wav"}, libraryAnn},
        {"add an announcement",
         "[annadd]\ncount=1\nannadd0=Ann.raf\n",
         libraryMusic,
         {"Ann.raf", "Ann.wav", "Mine.raf", "Mine.wav", "Supplier.raf", "Supplier.wav"}},
        {"delete all announcements: the supplier's",
         "[anndel]\nall=true\n",
         libraryMusic,
         {"Mine.raf", "Mine.wav"}},
        {"delete a listed announcement",
         "[anndel]\ncount=1\nanndel0=Mine.raf\n",
         libraryMusic,
         {"Supplier.raf", "Supplier.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the library, so each gets its own folders, host and progress. The
        // members of the test class itself are not used in this loop.
        test::PackFixture f;
        item(f.music, "Old", "old audio");
        item(f.music, "Keep", "keep audio");
        setAnnUser(item(f.announcements, "Supplier", "s"), false);
        item(f.announcements, "Mine", "m");
        item(f.pack, "New", "new audio");
        // Differs from the library's Keep in case alone. Adding KEEP.raf must replace that item
        // under the library's spelling, not put a second one beside it.
        item(f.pack, "KEEP", "keep, from the pack");
        item(f.pack, "Ann", "ann audio");
        item(f.dir.path().string(), "Outside", "outside");
        test::writeIndex(f.pack + "/index.kav", c.index);
        EXPECT_EQ(loadKavPack(f.pack + "/index.kav", f.load), c.result);
        EXPECT_EQ(files(f.music), c.music);
        EXPECT_EQ(files(f.announcements), c.announcements);
        // Outside lies one folder above the library, where ../Outside.raf would lead. Its audio
        // must survive both the delete and the add of that name.
        EXPECT_EQ(test::readText(f.dir.file("Outside.wav")), "outside");
        // Three items of a record and an audio file each, plus index.kav: 3 * 2 + 1 = 7.
        EXPECT_EQ(files(f.pack).size(), 7u); // the pack is only read
        EXPECT_EQ(f.progress.fractions.back(), c.fraction);
        // A failed pack reports one error, and a refused or unknown name in a delete list reports
        // none.
        EXPECT_EQ(f.progress.errors.size(), c.result == kPackFailed ? 1u : 0u);
    }
}

TEST_F(KavPackTest, AddedItemsAreNewItemsOfTheLibrary) {
    ASSERT_EQ(loadIndex("[musadd]\ncount=1\nmusadd0=New.raf\n"
                        "[annadd]\ncount=1\nannadd0=Ann.raf\n"),
              kPackLoaded);
    const std::string song = music + "/New.raf";
    EXPECT_EQ(test::readText(music + "/New.wav"), "new audio");
    EXPECT_EQ(musicFirstLoad(song), now());
    // The play date is set half an hour back, not to the moment of loading, and the randomize
    // value is the second within the minute, from 0 to 59.
    EXPECT_EQ(musicPlayDate(song), now() - 1800);
    EXPECT_EQ(musicRandomize(song), int(now() % 60));
    const std::string ann = announcements + "/Ann.raf";
    // A loaded announcement counts as the supplier's, so a later pack that deletes all
    // announcements removes it again.
    EXPECT_FALSE(annUser(ann));
    EXPECT_EQ(host.queued, std::vector<std::string>{ann});
    // Only the announcement goes to the ingest queue; auto-delete runs before each item.
    EXPECT_EQ(host.count("autodelete"), 2);
}

TEST_F(KavPackTest, AWavItemReplacesAnMp3ItemOfTheSameName) {
    // The old item has a different audio extension and a script, so copying the new files over it
    // would leave Song.mp3 and Song.scp behind. The loader has to remove them itself.
    item(music, "Song", "old mp3", kAudioMp3, "old words");
    item(pack, "Song", "new wav", kAudioWav);
    ASSERT_EQ(loadIndex("[musadd]\ncount=1\nmusadd0=Song.raf\n"), kPackLoaded);
    EXPECT_FALSE(exists(music + "/Song.mp3"));
    EXPECT_EQ(test::readText(music + "/Song.wav"), "new wav");
    EXPECT_EQ(itemAudioType(music + "/Song.raf"), kAudioWav);
    // The replaced item's words do not belong to the new one.
    EXPECT_FALSE(exists(music + "/Song.scp"));
    // Released first: out of the playlist and the queue.
    EXPECT_EQ(host.count("playlist " + music + "/Song.raf"), 1);
    EXPECT_EQ(host.count("unqueue " + music + "/Song.raf"), 1);
}

TEST_F(KavPackTest, ProgressIsTheWeightedShareOfTheWorkDone) {
    // In the pack but not in the index, so it adds nothing to the weight.
    item(pack, "Ann2", "a2");
    ASSERT_EQ(loadIndex("[musdel]\ncount=1\nmusdel0=Old.raf\n[musadd]\ncount=1\nmusadd0=New.raf\n"
                        "[anndel]\ncount=2\nanndel0=Supplier.raf\n"
                        "[annadd]\ncount=1\nannadd0=Ann.raf\n"),
              kPackLoaded);
    // By count: a music delete weighs 0.3, a music add 3, an announcement delete 0.1 and an
    // announcement add 1. Here that is 0.3 + 3 + 2 * 0.1 + 1 = 4.5.
    const double total = 0.3 + 3 + 0.2 + 1;
    // One report at the start and one after each entry: 0, 0.067, 0.733, 0.756, 0.778 and 1. The
    // second announcement delete has a count but no key anndel1, and still moves progress by its
    // 0.1.
    const std::vector<double> expected{0, 0.3 / total, 3.3 / total, 3.4 / total, 3.5 / total, 1.0};
    // Must stop the test on a mismatch, because the loop below indexes fractions by the length of
    // expected.
    ASSERT_EQ(progress.fractions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(progress.fractions[i], expected[i], 1e-12) << i;
    EXPECT_EQ(progress.headings, std::vector<std::string>{"Load KAV File"});
    EXPECT_EQ(progress.steps,
              (std::vector<std::string>{"Delete Music Tracks", "Load Music Tracks",
                                        "Delete Announcements", "Load Announcements"}));
    // Each deletion step runs under a suspended player.
    EXPECT_EQ(host.count("suspend"), 2);
    EXPECT_EQ(host.count("resume"), 2);
}

TEST_F(KavPackTest, AnEmptyIndexChangesNothingAndStaysAtZero) {
    ASSERT_EQ(loadIndex(""), kPackLoaded);
    for (double f : progress.fractions) EXPECT_EQ(f, 0.0);
    EXPECT_EQ(files(music), (Files{"Keep.raf", "Keep.wav", "Old.raf", "Old.wav"}));
    // An index without work weighs 0.1 instead of 0, so a share of it can be computed without
    // dividing by zero. The 0.1 is not added to an index that has work.
    EXPECT_EQ(kavIndexWeight(KavIndex{}, now()), 0.1);
}

TEST_F(KavPackTest, AnIndexThatCannotBeReadIsAFailureThatChangesNothing) {
    EXPECT_EQ(loadKavPack(pack + "/none.kav", load), kPackFailed);
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_NE(progress.errors[0].find("none.kav"), std::string::npos);
    // The index is read before the host is touched: no suspended player and no auto-delete for a
    // pack that cannot be opened.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(KavPackTest, AStopInADeletionEndsTheLoadAndThePlayerRunsAgain) {
    const std::string old = music + "/Old.raf";
    const Moment expire = now() + 1000;
    // Releasing an item overwrites its expire date. A date of its own lets the test see that the
    // stop put the old value back.
    setItemExpire(old, expire);
    // The stop begins once the deletion step has been announced. The emptiness check comes first
    // because back() on an empty vector is undefined.
    progress.stopAt = [this](int) {
        return !progress.steps.empty() && progress.steps.back() == "Delete Music Tracks";
    };
    EXPECT_EQ(loadIndex("[musdel]\ncount=1\nmusdel0=Old.raf\n[musadd]\ncount=1\n"
                        "musadd0=New.raf\n"),
              kPackStopped);
    EXPECT_EQ(host.calls.front(), "suspend");
    // Resume must come last on the stopped path too, or the player would stay suspended after the
    // load has ended.
    EXPECT_EQ(host.calls.back(), "resume");
    // The item it stopped at is as it was, released no more.
    EXPECT_TRUE(exists(old));
    EXPECT_EQ(itemExpire(old), expire);
    // The stop ends the whole load and not just the deletion step, so the adds do not begin.
    EXPECT_FALSE(exists(music + "/New.raf"));
}

TEST_F(KavPackTest, AStopInAnAddLeavesTheItemThereAsItWas) {
    item(pack, "Old", "new old");
    progress.stopAt = [this](int) {
        return !progress.steps.empty() && progress.steps.back() == "Load Music Tracks";
    };
    EXPECT_EQ(loadIndex("[musadd]\ncount=1\nmusadd0=Old.raf\n"), kPackStopped);
    EXPECT_EQ(test::readText(music + "/Old.wav"), "old audio");
    // This item had no expire key, so undoing the release must remove the key, not write some
    // default date. iniGetRaw gives nullopt for an absent key, which a read with a fallback value
    // would hide.
    EXPECT_EQ(iniGetRaw(music + "/Old.raf", "scheduling", "expire"), std::nullopt);
}

TEST_F(KavPackTest, AnItemWhoseAudioIsOpenIsWaitedForBeforeItIsReplaced) {
    item(pack, "Old", "new old");
    // Held by pointer so that the callback below can close the file in the middle of the load.
    auto player = std::make_unique<platform::File>(platform::File::open(
        music + "/Old.wav", platform::File::Mode::read, platform::File::Share::shared));
    ASSERT_TRUE(itemAudioInUse(music + "/Old.raf"));
    int pauses = 0;
    // The file is closed during the third pause. The wait must then notice it at its next check,
    // which makes the total exactly three steps.
    host.onPause = [&] {
        if (++pauses == 3) player.reset();
    };
    ASSERT_EQ(loadIndex("[musadd]\ncount=1\nmusadd0=Old.raf\n"), kPackLoaded);
    EXPECT_EQ(host.pausedMs, 3 * kAudioCloseStepMs);
    EXPECT_NE(std::find(progress.steps.begin(), progress.steps.end(), "Wait for Audio File Close"),
              progress.steps.end());
    // The replacement goes ahead once the file is closed, so the wait delays the add without
    // cancelling it.
    EXPECT_EQ(test::readText(music + "/Old.wav"), "new old");
}

TEST_F(KavPackTest, ReleasingWaitsNoLongerThanItsLimit) {
    // Stays open to the end of the test, so both waits below can end by the limit or by a stop,
    // not by the file closing.
    platform::File player = platform::File::open(music + "/Old.wav", platform::File::Mode::read,
                                                 platform::File::Share::shared);
    // The return value tells whether the user stopped the wait, not whether the audio became free.
    // Reaching the limit therefore also gives false.
    EXPECT_FALSE(releaseItem(music + "/Old.raf", load, nullptr, 1000));
    EXPECT_EQ(host.pausedMs, 1000);
    // A stop ends the wait and says so.
    progress.stopAt = [](int) { return true; };
    EXPECT_TRUE(releaseItem(music + "/Old.raf", load));
}

TEST_F(KavPackTest, ReleasingExpiresTheItemAndMakesNoRecordForANameWithout) {
    ReleasedItem released;
    EXPECT_FALSE(releaseItem(music + "/Old.raf", load, &released));
    EXPECT_EQ(itemExpire(music + "/Old.raf"), kReleasedExpire);
    // The stored number is checked as a literal beside the constant, so a changed kReleasedExpire
    // shows up here.
    EXPECT_EQ(readKey(music + "/Old.raf", record::expire), Moment(94608000));
    // ReleasedItem carries the state from before the release. The item had no expire key then, so
    // the key is gone afterwards.
    undoRelease(released, load);
    EXPECT_EQ(iniGetRaw(music + "/Old.raf", "scheduling", "expire"), std::nullopt);
    // Writing an expire date would create the record file, so a name without a record has to be
    // left alone.
    EXPECT_FALSE(releaseItem(music + "/Nothing.raf", load));
    EXPECT_FALSE(exists(music + "/Nothing.raf"));
}

TEST(KavIndexTest, TheDeleteAllStepsWeighOnlyWhenTheyApply) {
    KavIndex index;
    index.musicAdds.count = 2;
    index.annDeletes.count = 3;
    const Moment now = 1'773'144'000;
    // 2 music adds * 3 + 3 announcement deletes * 0.1 = 6.3. Deleting all announcements adds 1
    // below.
    EXPECT_DOUBLE_EQ(kavIndexWeight(index, now), 6.3);
    index.deleteAllAnnouncements = true;
    EXPECT_DOUBLE_EQ(kavIndexWeight(index, now), 7.3);
    index.deleteAllMusic = true;
    // With the safe date still ahead the flag does not apply, so the weight stays at 7.3. Once the
    // date is past, deleting all music adds 1 and gives 8.3.
    index.allSafeDate = now + 86400;
    EXPECT_DOUBLE_EQ(kavIndexWeight(index, now), 7.3);
    index.allSafeDate = now - 86400;
    EXPECT_DOUBLE_EQ(kavIndexWeight(index, now), 8.3);
    index.allSafeDate = now; // not earlier than now
    // The comparison is strict: a safe date equal to now does not yet allow the deletion.
    EXPECT_FALSE(deletesAllMusic(index, now));
}

TEST(KavIndexTest, ListsCountsAndFlagsAreReadAsTheAccessorsReadThem) {
    test::TempFolder dir("kavindex");
    const std::string path = dir.file("index.kav");
    // Section and key names differ in case from those looked up, the lines end in CR LF, and
    // musadd2 stands before musadd0.
    test::writeIndex(path,
                     "[MUSADD]\r\nCount=3\r\nmusadd2=C.raf\r\nmusadd0=" + std::string(300, 'a') +
                         "\r\nmusadd02=X.raf\r\nmusadd0=Second.raf\r\n[musdel]\r\n"
                         "count=-4\r\nall=true\r\n[anndel]\r\nall=false\r\n");
    const std::optional<KavIndex> index = readKavIndex(path);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->musicAdds.count, 3);
    // Of four musadd keys two remain: musadd02 is not the key of number 2, and the second musadd0
    // loses to the first. Number 1 is within the count but has no key, so it gets no entry.
    ASSERT_EQ(index->musicAdds.present.size(), 2u);
    // Entries are ordered by number, not by their place in the file.
    EXPECT_EQ(index->musicAdds.present[0].first, 0);
    // The value of 300 characters is cut to 258.
    EXPECT_EQ(index->musicAdds.present[0].second, std::string(258, 'a'));
    EXPECT_EQ(index->musicAdds.present[1], (std::pair<int32_t, std::string>{2, "C.raf"}));
    // A negative count reads as 0, so the list is empty.
    EXPECT_EQ(index->musicDeletes.count, 0);
    EXPECT_TRUE(index->deleteAllMusic);
    EXPECT_FALSE(index->deleteAllAnnouncements);
    EXPECT_EQ(index->allSafeDate, 0);
    // A missing safe date reads as 0, which is earlier than the given time of 1, so the flag
    // applies without a date.
    EXPECT_TRUE(deletesAllMusic(*index, 1));
}

} // namespace
} // namespace kav
