// Adding, renaming, duplicating and deleting library items with their checks and questions.
#include "control/LibraryOperations.h"

#include "audio/OpenAudio.h"
#include "core/ItemFiles.h"
#include "playback/Logs.h"
#include "tests/control/LibraryTestSupport.h"
#include "tests/core/RecordingJobProgress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::ControllerFixture;

class LibraryOperationsTest : public ::testing::Test {
protected:
    LibraryOperationsTest() { installAudioServices(); }
    // Writes the audio outside the library folder, so a file found there later was put there by
    // the operation under test. One second is 44100 stereo frames.
    std::string source(const std::string& name, double seconds = 1.0) {
        const std::string path = temp.file(name);
        test::writeWav(path, 44100, 2, int64_t(seconds * 44100), test::constant(800, 800));
        return path;
    }
    // Directory order is unspecified, so the names are sorted. Comparing the full list also shows
    // files left over by a failed operation.
    std::vector<std::string> files(bool music) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(f.folder(music)))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    test::TempFolder temp{"sources"};
    ControllerFixture f;
    test::RecordingIngest ingest;
    // Member order matters: the list takes the fixture's folder, and the operations take the
    // player, the queue and the list. Destruction runs backwards, so the operations go first.
    ItemList list{LibraryKind::announcements, f.folder(false)};
    // Made once the player runs.
    std::unique_ptr<LibraryOperations> made =
        (f.startAt("2026-03-02 10:00:00"),
         std::make_unique<LibraryOperations>(f.player(), ingest, list));
    LibraryOperations& ops = *made;
};

TEST_F(LibraryOperationsTest, AnUpperCaseWavIsAddedAndQueuedAndATextFileIsLoggedAndLeavesNothing) {
    const std::string wav = source("Opening Hours.WAV");
    const std::string txt = temp.file("notes.txt");
    { std::ofstream(txt) << "not audio"; }
    const std::vector<std::string> both = {wav, txt};
    // One bad file does not stop the batch: the WAV is still added and failed is set. The message
    // box waits for finishAdding.
    const LibraryOperations::AddResult result = ops.addAudioFiles(both);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(f.view_.questions.empty()); // not before the adding has finished
    ops.finishAdding(result.failed);
    const std::vector<std::string>& added = result.added;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(itemDisplayName(added[0]), "Opening Hours");
    EXPECT_EQ(ingest.queued, (std::set<std::string>{added[0]}));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.row(0).record, added[0]);
    // The audio gets a lower-case extension next to its record, and the text file leaves no trace
    // here.
    EXPECT_EQ(files(false), (std::vector<std::string>{"Opening Hours.raf", "Opening Hours.wav"}));
    EXPECT_EQ(f.systemLines("2026-03-02", "Error: File \"" + txt + "\" could not be opened"), 1u);
    ASSERT_EQ(f.view_.questions.size(), 1u);
    EXPECT_EQ(f.view_.questions[0].text, LibraryOperations::kLoadFailedText);
}

TEST_F(LibraryOperationsTest, AFolderIsAddedWithoutItsDotFoldersAndMovesTheBar) {
    fs::create_directories(temp.file("in/sub"));
    fs::create_directories(temp.file("in/.hidden"));
    test::writeWav(temp.file("in/a.wav"), 22050, 1, 22050, test::constant(100, 100));
    test::writeWav(temp.file("in/sub/b.wav"), 22050, 1, 22050, test::constant(100, 100));
    test::writeWav(temp.file("in/.hidden/c.wav"), 22050, 1, 22050, test::constant(100, 100));
    test::RecordingJobProgress progress;
    std::vector<std::string> added;
    // The hidden folder's c.wav must not appear, although it is a valid WAV.
    EXPECT_EQ(ops.addFolder(temp.file("in"), progress, &added), LibraryOperations::JobResult::done);
    std::vector<std::string> names;
    for (const auto& r : added) names.push_back(itemDisplayName(r));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // a hundredth of the remaining way per visit: the folder, a.wav, sub, sub/b.wav
    ASSERT_EQ(progress.fractions.size(), 4u);
    EXPECT_NEAR(progress.fractions[0], 0.01, 1e-9);
    // Four visits leave 0.99 to the fourth power of the way, about 0.9606, so the bar stands near
    // 0.0394.
    EXPECT_NEAR(progress.fractions[3], 1 - 0.99 * 0.99 * 0.99 * 0.99, 1e-9);
}

TEST_F(LibraryOperationsTest, DeletingThreeRowsWhileTheMiddleOnePlaysDeletesTwoAndWarnsOnce) {
    const std::string a = f.announcement("A", 1.0), b = f.announcement("B", 1.0),
                      c = f.announcement("C", 1.0);
    setAnnOrder(a, 0);
    setAnnOrder(b, 1);
    setAnnOrder(c, 2);
    list.fill();
    ingest.queueForProcessing(b);
    // Puts A on the playlist, from which deleting it must remove it.
    f.player().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, a, 0));
    // Holding the opened source makes B count as playing. It has to live until deleteRows returns,
    // or B would be deleted as well.
    const SourceRef playing = openItemAudio(b);
    const std::vector<int> all = {0, 1, 2};
    const std::vector<std::string> deleted = ops.deleteRows(all);
    EXPECT_EQ(deleted, (std::vector<std::string>{a, c}));
    // One confirmation covers all three rows, and one warning follows for B.
    ASSERT_EQ(f.view_.questions.size(), 2u);
    EXPECT_EQ(f.view_.questions[0].title, "Confirm Delete");
    EXPECT_EQ(f.view_.questions[1].title, "Warning");
    EXPECT_EQ(files(false), (std::vector<std::string>{"B.raf", "B.wav"}));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.row(0).record, b);
    EXPECT_EQ(annOrder(b), 0);       // renumbered from the first selected row
    EXPECT_TRUE(ingest.isQueued(b)); // queued again
    EXPECT_TRUE(f.player().playlistSnapshot().empty());
}

TEST_F(LibraryOperationsTest, DeleteAnsweredCancelDeletesNothing) {
    const std::string a = f.announcement("A", 1.0);
    list.fill();
    // Set before the call, because the view answers the confirmation while deleteRows runs.
    f.view_.answer = Question::Answer::cancel;
    const std::vector<int> sel = {0};
    EXPECT_TRUE(ops.deleteRows(sel).empty());
    EXPECT_TRUE(fs::exists(a));
}

TEST_F(LibraryOperationsTest, RenameRefusesWhatPlaysWhatWaitsForIngestAndATakenName) {
    const std::string a = f.announcement("Jingle", 1.0);
    const std::string b = f.announcement("Promo", 1.0);
    list.fill();
    const int row = *list.find(a);
    // Makes the callback that rename asks for a name. It ignores the name it is given; nullopt
    // means the user cancelled.
    auto answer = [](std::optional<std::string> name) {
        return [name](const std::string&) { return name; };
    };
    {
        // Released at the end of the block, so the next refusal comes from the ingest queue and
        // not from playing.
        const SourceRef playing = openItemAudio(a);
        EXPECT_FALSE(ops.rename(row, answer("Other")));
        ASSERT_EQ(f.view_.questions.size(), 1u);
        EXPECT_EQ(f.view_.questions.back().title, "Warning");
    }
    ingest.queueForProcessing(a);
    EXPECT_FALSE(ops.rename(row, answer("Other")));
    EXPECT_NE(f.view_.questions.back().text.find("being scanned"), std::string::npos);
    ingest.removeFromQueue(a);
    // The count is kept because the next three refusals must stay silent, unlike the two above.
    const size_t asked = f.view_.questions.size();
    EXPECT_FALSE(ops.rename(row, answer("Promo")));      // taken: not reported
    EXPECT_FALSE(ops.rename(row, answer("/:*?")));       // nothing left of it
    EXPECT_FALSE(ops.rename(row, answer(std::nullopt))); // cancelled
    EXPECT_EQ(f.view_.questions.size(), asked);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));

    // The entry names the old record, so renaming must take it off the playlist.
    f.player().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, a, 0));
    const std::optional<std::string> renamed = ops.rename(row, answer("Jingle New"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(itemDisplayName(*renamed), "Jingle New");
    // The row keeps its place and now points at the new record.
    EXPECT_EQ(list.row(row).record, *renamed);
    EXPECT_TRUE(f.player().playlistSnapshot().empty());
}

TEST_F(LibraryOperationsTest, DuplicateCopiesEachSelectedRowOnceBehindItsSource) {
    const std::string j = f.announcement("Jingle", 1.0), p = f.announcement("Promo", 1.0);
    setAnnOrder(j, 0);
    setAnnOrder(p, 1);
    setItemRotationRate(p, 40);
    list.fill();
    // Promo waits for ingest and Jingle does not, so the copies show whether the queue state is
    // carried over.
    ingest.queueForProcessing(p);
    const std::vector<int> sel = {0, 1};
    // Row numbers are meant as they were at the call: once "Jingle 2" is inserted, Promo has moved
    // from row 1 to 2, and taking row 1 again would copy the copy.
    const std::vector<std::string> copies = ops.duplicate(sel);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(itemDisplayName(copies[0]), "Jingle 2");
    EXPECT_EQ(itemDisplayName(copies[1]), "Promo 2");
    EXPECT_EQ(itemRotationRate(copies[1]), 40);
    // The copy has its source's order, so two rows share 1 until the list is renumbered.
    EXPECT_EQ(annOrder(copies[1]), 1);
    std::vector<std::string> rows;
    for (const ItemRow& r : list.rows()) rows.push_back(r.cells[0]);
    EXPECT_EQ(rows, (std::vector<std::string>{"Jingle", "Jingle 2", "Promo", "Promo 2"}));
    EXPECT_FALSE(ingest.isQueued(copies[0]));
    EXPECT_TRUE(ingest.isQueued(copies[1]));
}

TEST_F(LibraryOperationsTest, ADuplicateThatCannotBeMadeLeavesNoItemBehind) {
    const std::string gone = f.announcement("Gone", 1.0);
    list.fill();
    // The record went from the disk after the list was read: the copy cannot be made.
    fs::remove(gone);
    const std::vector<int> sel = {0};
    EXPECT_TRUE(ops.duplicate(sel).empty());
    // The audio still exists, so a copy begun with it would show as a second file. The row of the
    // lost record stays in the list.
    EXPECT_EQ(files(false), (std::vector<std::string>{"Gone.wav"}));
    EXPECT_EQ(list.size(), 1);
}

TEST_F(LibraryOperationsTest, ASynthesizedFileBecomesANewAnnouncementWithItsTextAsScript) {
    const std::string wav = source("speech.wav");
    const std::optional<std::string> r = ops.addSynthesized(wav, "Hello shoppers");
    ASSERT_TRUE(r);
    EXPECT_EQ(itemDisplayName(*r), "New Synthesized");
    EXPECT_EQ(readItemScript(*r).value_or(""), "Hello shoppers");
    EXPECT_TRUE(ingest.isQueued(*r));
    // Replacing works on the same record, so the folder ends with one item.
    EXPECT_TRUE(ops.replaceSynthesized(*r, wav, "Changed"));
    EXPECT_EQ(readItemScript(*r).value_or(""), "Changed");
    // A missing source gives no item and, as the folder's list shows, no files.
    EXPECT_FALSE(ops.addSynthesized(temp.file("missing.wav"), "x"));
    EXPECT_EQ(files(false), (std::vector<std::string>{"New Synthesized.raf", "New Synthesized.scp",
                                                      "New Synthesized.wav"}));
}

TEST_F(LibraryOperationsTest, RecordingsKeepTheirTakesAndAnItemWithoutATakeGoes) {
    using Take = LibraryOperations::RecordingTake;
    // Handed out one per take, in this order. The first keeps its item and asks for another, and
    // the name in a kept answer becomes the item's name.
    std::vector<Take> answers = {{Take::Outcome::keptAndAnother, "Morning"},
                                 {Take::Outcome::kept, "Untitled 2"},
                                 {Take::Outcome::none, ""}};
    size_t next = 0;
    auto take = [&](const std::string& audio, const std::string& name) {
        // While a take runs, the record has rate 0; a kept item is set to 100.
        EXPECT_EQ(itemRotationRate(itemBasePath(audio) + ".raf"), 0);
        test::writeWav(audio, 44100, 1, 4410, test::constant(500, 500));
        (void)name;
        return answers[next++];
    };
    const std::vector<std::string> kept = ops.newRecordings(take);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(itemDisplayName(kept[0]), "Morning");
    EXPECT_EQ(itemDisplayName(kept[1]), "Untitled 2");
    EXPECT_EQ(itemRotationRate(kept[0]), 100);
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(ingest.isQueued(kept[0]) && ingest.isQueued(kept[1]));
    // A cancelled take leaves nothing behind.
    answers = {{Take::Outcome::none, ""}};
    // The lambda holds both variables by reference, so the index must go back to 0, or it would
    // read past the single new answer.
    next = 0;
    EXPECT_TRUE(ops.newRecordings(take).empty());
    // Two kept items with a record and an audio file each make four.
    EXPECT_EQ(files(false).size(), 4u);
}

} // namespace
} // namespace kav
