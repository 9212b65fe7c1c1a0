/*
 * Exercises the operations on library items, where an item is a .raf record with an audio file and
 * perhaps a .scp script of the same base name. Each test builds its files in a fresh temporary
 * folder, runs one or more operations and then compares contents and often the full list of names,
 * so that leftovers show as well as losses. Naming, importing, copying, renaming, duplicating and
 * deleting come first, then the folder scan and records with upper-case extensions. The last test
 * checks the renumbering of announcement orders against a slow reference version.
 */
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::writeText;

// Gives each test its own folder under a fixed time zone. Members are built in the order declared,
// so dir_ must stay before folder_, which takes its path.
class ItemFilesTest : public ::testing::Test {
protected:
    test::ScopedZone zone_{test::kBerlinZone};
    test::TempFolder dir_{"itemfiles"};
    std::string folder_ = dir_.path().string();

    std::string file(const std::string& name) const { return dir_.file(name); }
    bool exists(const std::string& name) const { return fs::exists(file(name)); }
    // A trio: record with the audio type, audio and (optionally) script.
    std::string makeTrio(const std::string& name, int type, const std::string& audio,
                         const char* script = nullptr) {
        // The audio file's path depends on the type, so the type written in the record and the one
        // given to itemAudioPath() must be the same. A null script leaves the item without one.
        std::string record = file(name + ".raf");
        writeText(record, "[raf]\r\naudiotype=" + std::to_string(type) + "\r\n");
        writeText(itemAudioPath(record, type), audio);
        if (script) writeText(itemScriptPath(record), script);
        return record;
    }
    // Sorted, because a directory lists its entries in no set order. Folders are included, so
    // tests can see that those survive too.
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Unwanted characters are dropped, not replaced, so a name may come out empty. The cut to 259
// comes after that: ten dots and 300 y give 259 y, where cutting first would leave 249.
TEST(ItemNames, Sanitize) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Caf\xC3\xA9", "Caf"},
        {"\xC3\xA9../\xC3\xA9//..", ""},
        {"a\"b*c.d/e:f<g>h?i\\j|k", "abcdefghijk"},
        {"tab\there\x01\x1F", "tabhere"},
        {"It's 2 - go", "It's 2 - go"},
        {std::string(300, 'x'), std::string(259, 'x')},
        {std::string(10, '.') + std::string(300, 'y'), std::string(259, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitizeItemName(c.in), c.out) << c.in;
}

TEST_F(ItemFilesTest, UniqueNames) {
    const Moment now = 1167001200;
    auto first = makeUniqueItem(folder_, "Untitled", now);
    // The call does more than pick a name: it creates the record and stamps it with the given
    // time. That is why the next calls with the same name find it taken.
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, file("Untitled.raf"));
    EXPECT_EQ(itemAudioUpdate(*first), now);
    EXPECT_EQ(makeUniqueItem(folder_, "Untitled", now), file("Untitled 2.raf"));
    EXPECT_EQ(makeUniqueItem(folder_, "Untitled", now), file("Untitled 3.raf"));
    EXPECT_EQ(makeUniqueItem(folder_, "Caf\xC3\xA9", now), file("Caf.raf"));
    // Nothing is left of this name once it is sanitized, so no item is made.
    EXPECT_FALSE(makeUniqueItem(folder_, "./\xC3\xA9", now));

    std::string fifty(50, 'n');
    ASSERT_TRUE(makeUniqueItem(folder_, fifty, now));
    // The bare name is used whole, but the numbered form cuts its base to 40 characters before
    // adding the number.
    EXPECT_EQ(makeUniqueItem(folder_, fifty, now), file(std::string(40, 'n') + " 2.raf"));

    // Every one of the 399 names taken.
    writeText(file("Full.raf"), "");
    // The plain name and the numbers 2 to 399 make 399 names; the search gives up after the last.
    for (int n = 2; n <= 399; ++n) writeText(file("Full " + std::to_string(n) + ".raf"), "");
    EXPECT_FALSE(makeUniqueItem(folder_, "Full", now));
    // Freeing just the highest number shows that 399 itself is still tried.
    fs::remove(file("Full 399.raf"));
    EXPECT_EQ(makeUniqueItem(folder_, "Full", now), file("Full 399.raf"));
}

TEST_F(ItemFilesTest, ImportReplacesTheAudio) {
    std::string record = makeTrio("Ad", kAudioWav, "old wav");
    // The upper-case extension must be recognised, while the copy gets a lower-case one.
    std::string source = file("src.MP3");
    writeText(source, "new mp3");
    // A copy that took over these bits could not be written later.
    fs::permissions(source, fs::perms::owner_read);

    EXPECT_FALSE(importAudioFile(record, file("src.ogg"), 5));
    EXPECT_EQ(itemAudioType(record), kAudioWav);
    EXPECT_TRUE(exists("Ad.wav"));

    test::RecordingJobProgress progress;
    ASSERT_TRUE(importAudioFile(record, source, 1167001200, &progress));
    EXPECT_EQ(progress.headings, (std::vector<std::string>{"Copy File"}));
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"Ad.mp3"}));
    // The source has 7 bytes, and a file smaller than one piece of 32768 is measured against a
    // whole piece.
    EXPECT_EQ(progress.fractions, (std::vector<double>{7.0 / 32768}));
    // The type changes from WAV to MP3, so the old audio has another file name and is not
    // overwritten by the copy; it has to be removed.
    EXPECT_FALSE(exists("Ad.wav"));
    EXPECT_EQ(readText(file("Ad.mp3")), "new mp3");
    EXPECT_EQ(itemAudioType(record), kAudioMp3);
    EXPECT_EQ(itemAudioUpdate(record), 1167001200);
    // The copy is writable whatever the source's bits.
    EXPECT_NE(fs::status(file("Ad.mp3")).permissions() & fs::perms::owner_write,
              fs::perms::none);
}

TEST_F(ItemFilesTest, FailedOrStoppedImportLosesNothing) {
    std::string record = makeTrio("Ad", kAudioWav, "old wav");
    writeText(file("src.mp3"), "new");
    test::RecordingJobProgress stop;
    // Stops at the first poll, before a piece is copied.
    stop.stopAt = [](int) { return true; };
    EXPECT_FALSE(importAudioFile(record, file("src.mp3"), 9, &stop));
    EXPECT_FALSE(importAudioFile(record, file("missing.wav"), 9));
    EXPECT_EQ(readText(file("Ad.wav")), "old wav");
    EXPECT_EQ(itemAudioType(record), kAudioWav);
    // The full list shows that no temporary file and no partial Ad.mp3 stays behind.
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ad.raf", "Ad.wav", "src.mp3"}));

    // Importing the item's own audio file keeps it.
    ASSERT_TRUE(importItemAudio(record, file("Ad.wav"), kAudioWav, 9));
    // Source and target are one file here, so removing the old audio as in other imports would
    // lose the only copy.
    EXPECT_EQ(readText(file("Ad.wav")), "old wav");
}

// Test bytes that differ between pieces. With i * 7 alone the bytes would repeat every 256, and as
// 32768 is a multiple of 256 all pieces would look alike, hiding a piece that was swapped or
// copied twice. The added i / 251 breaks this: byte 0 is 0, but byte 32768 is 130.
std::string pattern(size_t n) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) b[i] = char(uint8_t(i * 7 + i / 251));
    return b;
}

TEST_F(ItemFilesTest, CopyWithProgressCopiesInPiecesAndReportsThem) {
    const std::string data = pattern(100000);
    writeText(file("from.wav"), data);
    test::RecordingJobProgress progress;
    ASSERT_TRUE(copyFileWithProgress(file("from.wav"), file("to.wav"), progress));
    EXPECT_EQ(readText(file("to.wav")), data);
    EXPECT_EQ(progress.headings, (std::vector<std::string>{"Copy File"}));
    EXPECT_EQ(progress.steps, (std::vector<std::string>{"to.wav"}));
    ASSERT_EQ(progress.fractions.size(), 4u); // 3 whole pieces of 32768 and the rest
    EXPECT_DOUBLE_EQ(progress.fractions[0], 32768.0 / 100000);
    EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
    EXPECT_EQ(progress.stopPolls, 5); // once before the first piece and after each
    EXPECT_FALSE(fs::exists(platform::copyTempPath(file("to.wav"))));

    // A small file counts against one piece; an empty one copies too.
    writeText(file("small"), "abc");
    test::RecordingJobProgress small;
    ASSERT_TRUE(copyFileWithProgress(file("small"), file("small2"), small));
    // The last fraction of a small file thus stays far below 1.0, so reaching 1.0 is no sign of
    // the end.
    EXPECT_EQ(small.fractions, (std::vector<double>{3.0 / 32768}));
    writeText(file("empty"), "");
    test::RecordingJobProgress empty;
    EXPECT_TRUE(copyFileWithProgress(file("empty"), file("empty2"), empty));
    EXPECT_TRUE(exists("empty2"));
    // An empty file has no piece to report, yet its target must be created.
    EXPECT_TRUE(empty.fractions.empty());
}

TEST_F(ItemFilesTest, AStoppedOrFailedCopyWithProgressLeavesTheOldFile) {
    writeText(file("from.wav"), pattern(200000));
    writeText(file("to.wav"), "old");
    struct Case {
        const char* name;
        // Polls count from 1, and the first comes before any piece. The 200000 bytes make six
        // whole pieces and one of 3392, so poll 8 follows the seventh and last.
        int stopPoll;        // the poll that asks to stop
        size_t piecesCopied; // pieces reported before the stop
    } cases[] = {{"stopped before the start", 1, 0},
                 {"stopped after the first piece", 2, 1},
                 {"stopped after the last piece", 8, 7}};
    // Even a stop after the last piece discards the copy: the target is replaced only once the
    // final poll lets it pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingJobProgress progress;
        progress.stopAt = [&](int poll) { return poll == c.stopPoll; };
        EXPECT_FALSE(copyFileWithProgress(file("from.wav"), file("to.wav"), progress));
        EXPECT_EQ(progress.fractions.size(), c.piecesCopied);
        EXPECT_EQ(readText(file("to.wav")), "old");
        EXPECT_FALSE(fs::exists(platform::copyTempPath(file("to.wav"))));
    }

    test::RecordingJobProgress progress;
    EXPECT_FALSE(copyFileWithProgress(file("missing"), file("x"), progress));
    EXPECT_FALSE(exists("x"));
    // Neither a missing target folder nor, below, a folder given as the source may yield a file.
    EXPECT_FALSE(copyFileWithProgress(file("from.wav"), file("no/dir/x"), progress));
    EXPECT_FALSE(copyFileWithProgress(folder_, file("x"), progress));
    EXPECT_FALSE(exists("x"));
}

// The library folders are shared with other users: a name planted where the copy's
// temporary goes must not redirect the copy into another file.
TEST_F(ItemFilesTest, CopiesDoNotWriteThroughAPlantedTemporary) {
    std::string source = makeTrio("A", kAudioWav, "a audio", "a words");
    writeText(file("victim"), "precious");
    // Both links sit exactly where the copies to B.wav and C.wav put their temporaries, and point
    // at a file that must keep its content.
    fs::create_symlink(file("victim"), platform::copyTempPath(file("B.wav")));
    fs::create_symlink(file("victim"), platform::copyTempPath(file("C.wav")));
    ASSERT_TRUE(duplicateItem(source, file("B.raf")));
    EXPECT_EQ(readText(file("victim")), "precious");
    // Renaming the link into place would leave the victim intact but make B.wav a link to it, so
    // the kind of file is checked too.
    EXPECT_FALSE(fs::is_symlink(file("B.wav")));
    EXPECT_EQ(readText(file("B.wav")), "a audio");

    test::RecordingJobProgress progress;
    // C starts as MP3, so importing a WAV creates C.wav and passes through the second planted
    // name. This import reports progress, unlike the duplicate above.
    std::string other = makeTrio("C", kAudioMp3, "c audio");
    ASSERT_TRUE(importAudioFile(other, file("A.wav"), 9, &progress));
    EXPECT_EQ(readText(file("victim")), "precious");
    EXPECT_FALSE(fs::is_symlink(file("C.wav")));
    EXPECT_EQ(readText(file("C.wav")), "a audio");
}

TEST_F(ItemFilesTest, RenameMovesTheTrio) {
    std::string record = makeTrio("Old", kAudioMp3, "audio", "words");
    writeText(file("Taken.raf"), "");
    std::string before = record;
    EXPECT_FALSE(renameItem(record, "Taken"));
    // This name is empty once sanitized, so it is refused and cannot lead out of the folder.
    EXPECT_FALSE(renameItem(record, "../"));
    // The record path is updated by a successful rename, so a refused one must leave it pointing
    // at the old item.
    EXPECT_EQ(record, before);
    {
        // Holds the audio open, as a player would, until the block ends. The rename must then fail
        // as a whole, since moving just the record and script would split the trio.
        auto playing = platform::File::open(file("Old.mp3"), platform::File::Mode::read,
                                            platform::File::Share::shared);
        EXPECT_FALSE(renameItem(record, "New"));
    }
    EXPECT_TRUE(exists("Old.raf") && exists("Old.mp3") && exists("Old.scp"));

    // The slash is dropped rather than taken as a folder, which gives NewName.
    ASSERT_TRUE(renameItem(record, "New/Name"));
    EXPECT_EQ(record, file("NewName.raf"));
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"NewName.mp3", "NewName.raf",
                                                     "NewName.scp", "Taken.raf"}));
    EXPECT_EQ(readText(file("NewName.mp3")), "audio");
}

TEST_F(ItemFilesTest, DuplicateReplacesTheTarget) {
    std::string source = makeTrio("A", kAudioWav, "a audio", "a words");
    std::string target = makeTrio("B", kAudioMp3, "b audio", "b words");
    ASSERT_TRUE(duplicateItem(source, target));
    // B.mp3 must be gone: the target now has the source's audio type, and the old file would
    // belong to no record.
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"A.raf", "A.scp", "A.wav", "B.raf",
                                                     "B.scp", "B.wav"}));
    EXPECT_EQ(itemAudioType(target), kAudioWav);
    EXPECT_EQ(readText(file("B.wav")), "a audio");
    EXPECT_EQ(readText(file("B.scp")), "a words");

    // A source without a script leaves none behind at the target.
    fs::remove(file("A.scp"));
    ASSERT_TRUE(duplicateItem(source, target));
    EXPECT_FALSE(exists("B.scp"));
    // Onto itself: refused, nothing lost.
    EXPECT_FALSE(duplicateItem(source, source));
    EXPECT_EQ(readText(file("A.wav")), "a audio");
}

TEST_F(ItemFilesTest, DeleteTakesEveryFileOfTheName) {
    std::string record = makeTrio("Ad", kAudioWav, "x", "y");
    // A file of any extension goes when its base name matches. Ad2.wav merely starts with the same
    // letters and stays, as does the folder Ad.dir.
    writeText(file("Ad.txt"), "");
    writeText(file("Ad2.wav"), "");
    writeText(file("Other.raf"), "");
    fs::create_directory(file("Ad.dir"));
    ASSERT_TRUE(deleteItem(record));
    // The caller's path is cleared, so it no longer names a deleted item.
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Ad.dir", "Ad2.wav", "Other.raf"}));
}

TEST_F(ItemFilesTest, Scripts) {
    std::string record = file("S.raf");
    EXPECT_FALSE(readItemScript(record));
    writeText(file("S.scp"), "");
    // An empty script file reads the same as a missing one.
    EXPECT_FALSE(readItemScript(record));
    ASSERT_TRUE(writeItemScript(record, "Welcome\r\n--EXEC x"));
    EXPECT_EQ(readText(file("S.scp")), "Welcome\r\n--EXEC x");
    EXPECT_EQ(readItemScript(record), "Welcome\r\n--EXEC x");
    ASSERT_TRUE(writeItemScript(record, std::string(70000, 'w')));
    // Of 70000 characters written, 65536 come back.
    EXPECT_EQ(readItemScript(record), std::string(65536, 'w'));
    // Writing a script creates no record and leaves no temporary file.
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"S.scp"}));
}

TEST_F(ItemFilesTest, ScanYieldsRecordsInFileSystemOrder) {
    // Just a.raf and b.raf are records. The others fail by extension, by a temporary suffix or by
    // having no name before the extension, and dir.raf below fails because it is a folder.
    for (const char* n : {"b.raf", "a.raf", "c.wav", "d.raf.kavtmp", ".raf", "x.RAFT"})
        writeText(file(n), "");
    fs::create_directory(file("dir.raf"));
    std::vector<std::string> expected;
    // The expected order is read from the same folder, as the order of a directory listing cannot
    // be written down in advance.
    for (const auto& e : fs::directory_iterator(dir_.path())) {
        std::string name = e.path().filename().string();
        if (name == "a.raf" || name == "b.raf") expected.push_back(e.path().string());
    }
    std::vector<std::string> seen;
    for (const std::string& r : LibraryScan(folder_)) seen.push_back(r);
    EXPECT_EQ(seen, expected);
    // A missing folder gives an empty scan instead of an exception, with begin() already equal to
    // the end iterator.
    EXPECT_EQ(LibraryScan(file("missing")).begin(), LibraryScan::iterator());
}

// Records made on other systems ("Name.RAF") are items like any other; of two spellings of
// one name only the one every path built from the name finds is listed.
TEST_F(ItemFilesTest, RecordsOfAnyCaseAreItems) {
    // Both has the plain .raf spelling, which wins. Two lacks it, and there .RAF wins over .rAf.
    for (const char* n : {"Upper.RAF", "Mixed.Raf", "Both.raf", "Both.RAF", "Two.rAf", "Two.RAF",
                          "plain.raf", "No.RAFT", "No.wav"})
        writeText(file(n), "");
    std::vector<std::string> seen;
    for (const std::string& r : LibraryScan(folder_)) seen.push_back(fs::path(r).filename());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Both.raf", "Mixed.Raf", "Two.RAF", "Upper.RAF",
                                              "plain.raf"}));
    struct Case {
        const char* name;
        const char* record;
    };
    for (const Case& c : {Case{"Upper", "Upper.RAF"}, Case{"Both", "Both.raf"},
                          Case{"Two", "Two.RAF"}, Case{"New", "New.raf"}}) {
        EXPECT_EQ(itemRecordPath(folder_, c.name), file(c.record)) << c.name;
        // New is the one name with no record in any spelling; for it, itemRecordPath() gives the
        // path a new record would have, with .raf in lower case.
        EXPECT_EQ(isItemNameFree(folder_, c.name), std::string(c.name) == "New") << c.name;
    }
    // Upper.RAF takes the name Upper, although no Upper.raf exists.
    EXPECT_EQ(makeUniqueItem(folder_, "Upper", 9), file("Upper 2.raf"));
}

// The trio of such an item moves, copies and goes as a whole.
TEST_F(ItemFilesTest, TrioOperationsOnUpperCaseFiles) {
    writeText(file("Caps.RAF"), "[raf]\r\naudiotype=0\r\n");
    writeText(file("Caps.WAV"), "caps audio");
    std::string record = itemRecordPath(folder_, "Caps");
    ASSERT_EQ(record, file("Caps.RAF"));
    ASSERT_TRUE(duplicateItem(record, file("Copy.raf")));
    EXPECT_EQ(readText(file("Copy.wav")), "caps audio");
    ASSERT_TRUE(renameItem(record, "Moved"));
    // Renaming also brings the extensions to lower case, for the record and its audio.
    EXPECT_EQ(record, file("Moved.raf"));
    EXPECT_EQ(readText(file("Moved.wav")), "caps audio");
    EXPECT_FALSE(exists("Caps.WAV"));
    // A new audio file replaces the old one whatever its spelling.
    writeText(file("Other.raf"), "[raf]\r\naudiotype=1\r\n");
    writeText(file("Other.MP3"), "old");
    writeText(file("src.wav"), "new");
    // The audio changes from MP3 to WAV, so Other.MP3 has to be found under its own spelling to be
    // removed.
    ASSERT_TRUE(importItemAudio(file("Other.raf"), file("src.wav"), kAudioWav, 9));
    EXPECT_FALSE(exists("Other.MP3"));
    EXPECT_EQ(readText(file("Other.wav")), "new");
    ASSERT_TRUE(deleteItem(record));
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Copy.raf", "Copy.wav", "Other.raf",
                                                     "Other.wav", "src.wav"}));
}

// The definition, literally: rescan the earlier records after each clash.
std::map<std::string, int> renumberedByDefinition(const std::vector<std::string>& records,
                                                  std::map<std::string, int> orders) {
    // Takes the records in scan order and raises each order until no earlier record has it. Orders
    // 3, 3, 3 become 3, 4, 5. It ends because each clash raises o and there are finitely many
    // earlier records.
    for (size_t r = 0; r < records.size(); ++r) {
        int o = orders[records[r]];
        for (size_t i = 0; i < r; ++i) {
            if (orders[records[i]] == o) {
                ++o;
                // The loop's ++i wraps this back to 0, so the search restarts. That is needed
                // because a raised order may equal one already passed: after 4 and 3, a third
                // record with 3 clashes with the second, becomes 4, and must meet the first again
                // to reach 5.
                i = size_t(-1);
            }
        }
        // Stored at once, since later records are compared with the new order and not the initial
        // one.
        orders[records[r]] = o;
    }
    return orders;
}

TEST_F(ItemFilesTest, RenumberMakesOrdersDistinct) {
    // Taken in this sequence, the orders would become 3, 4, 5, -1, 0, 6, 1, 100, 7, 2. The real
    // sequence is that of the scan, so the expected values are computed below.
    const int initial[] = {3, 3, 3, -1, -1, 4, 0, 100, 3, -1};
    std::map<std::string, int> before;
    for (int i = 0; i < int(std::size(initial)); ++i) {
        std::string r = file("r" + std::to_string(i) + ".raf");
        writeText(r, "[ann]\r\norder=" + std::to_string(initial[i]) + "\r\n");
        before[r] = initial[i];
    }
    writeText(file("none.raf"), "[raf]\r\n"); // order -1 by default
    before[file("none.raf")] = -1;
    std::vector<std::string> order;
    // The scan order is recorded before renumbering, because rewriting the records may change how
    // the folder lists them.
    for (const std::string& r : LibraryScan(folder_)) order.push_back(r);

    renumberAnnouncementOrders(folder_);
    std::map<std::string, int> expected = renumberedByDefinition(order, before);
    std::vector<int> values;
    for (const std::string& r : order) {
        EXPECT_EQ(annOrder(r), expected[r]) << r;
        values.push_back(annOrder(r));
    }
    EXPECT_EQ(annOrder(order.front()), before[order.front()]); // the first keeps its order
    std::sort(values.begin(), values.end());
    // Equal orders would be neighbours after the sort, so finding no such pair proves them all
    // distinct.
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

} // namespace
} // namespace kav
