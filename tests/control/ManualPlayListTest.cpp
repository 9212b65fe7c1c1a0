// The manual-play announcement list: which records it offers, in which order, and the row
// a hot key plays.
#include "control/ManualPlayList.h"

#include "control/PlayerController.h"

#include "audio/AudioServices.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using Names = std::vector<std::string>;

// Builds announcement records in a test folder, sets their order, dates and switches, and reads
// them back as the rows of the manual-play list. The rows then serve as input for the hot key
// search, so a key's result is an index into that sorted list. The last test goes through the
// player itself: it needs the records in place before startAt, and reads the recorded questions
// and the announcements log to see whether anything played.
class ManualPlayListTest : public ::testing::Test, public test::ControllerFixture {
protected:
    void SetUp() override { installAudioServices(); }
    std::string ann(const std::string& name, int order, double seconds = 1.0) {
        // The record has to exist first, since the order is set on it by its path.
        const std::string record = announcement(name, seconds);
        setAnnOrder(record, order);
        return record;
    }
    Names names(const std::vector<ManualAnnouncement>& rows) {
        Names out;
        for (const ManualAnnouncement& r : rows) out.push_back(r.name);
        return out;
    }
    // wallMs gives milliseconds and the list compares in seconds, hence the division.
    Moment now_ = test::wallMs("2026-03-02 10:00:00") / 1000;
};

TEST_F(ManualPlayListTest, OffersManualCurrentRecordsSortedByOrder) {
    ann("Late", 5);
    // 65.4 seconds shows as "1:05": the fraction is dropped and the seconds are padded to two
    // digits.
    ann("Early", 1, 65.4);
    ann("Hidden", 2);
    setAnnManualPlay(folder(false) + "/Hidden.raf", false);
    // One second past its end is enough to drop a row, although its order 0 would have put it
    // first.
    setItemExpire(ann("Expired", 0), now_ - 1);
    setItemExpire(ann("Expires Later", 3), now_ + 60);
    // A yearly date never expires the row here.
    setItemExpire(ann("Yearly", 4), 2 + 86400);
    const std::vector<ManualAnnouncement> rows = manualPlayList(folder(false), now_);
    EXPECT_EQ(names(rows), (Names{"Early", "Expires Later", "Yearly", "Late"}));
    EXPECT_EQ(rows[0].length, "1:05");
    EXPECT_EQ(rows[0].order, 1);
    EXPECT_EQ(rows[0].record, folder(false) + "/Early.raf");
}

TEST_F(ManualPlayListTest, EqualOrdersKeepTheFolderOrder) {
    for (const char* n : {"P", "Q", "R", "S"}) ann(n, 7);
    ann("First", 0);
    Names folderOrder;
    for (const ManualAnnouncement& r : manualPlayList(folder(false), now_))
        if (r.order == 7) folderOrder.push_back(r.name);
    // The scan gives the reference order. File systems don't promise an alphabetical one, so P, Q,
    // R, S can't be written here as the expected result; the sort by order must simply not move
    // equal rows.
    Names scanned;
    for (const std::string& record : LibraryScan(folder(false)))
        if (annOrder(record) == 7) scanned.push_back(itemDisplayName(record));
    EXPECT_EQ(folderOrder, scanned);
    EXPECT_EQ(manualPlayList(folder(false), now_).front().name, "First");
}

TEST_F(ManualPlayListTest, HotKeyTakesTheFirstCurrentRowOfItsLetter) {
    ann("1 Not current", 0);
    // A record that commences in an hour still gets a row in the list, unlike an expired one.
    setItemCommence(folder(false) + "/1 Not current.raf", now_ + 3600);
    ann("1 Current", 1);
    ann("abc", 2);
    const std::vector<ManualAnnouncement> rows = manualPlayList(folder(false), now_);
    ASSERT_EQ(names(rows), (Names{"1 Not current", "1 Current", "abc"}));
    // Row 0 also begins with '1' but hasn't commenced at now_, so the search goes on to row 1.
    EXPECT_EQ(hotAnnouncementRow(rows, '1', now_), 1u);
    // The letter matches without regard to case: 'A' finds "abc".
    EXPECT_EQ(hotAnnouncementRow(rows, 'A', now_), 2u);
    EXPECT_EQ(hotAnnouncementRow(rows, '2', now_), std::nullopt);
}

TEST_F(ManualPlayListTest, ScriptTextOfARecord) {
    const std::string record = ann("Spoken", 0);
    EXPECT_EQ(announcementScriptText(record), "");
    writeItemScript(record, "Welcome\r\n--FLASH Sale");
    EXPECT_EQ(announcementScriptText(record), "Welcome\r\n--FLASH Sale");
}

// Playing the hot announcement of a letter plays it now, asking first for one marked so.
TEST_F(ManualPlayListTest, PlayingTheHotAnnouncementPlaysItNowAndAsksForConfirmation) {
    // With autostart off, the playlist count and the log below depend on the hot key alone.
    iniSetBool(settings(), setting::kSettings, "autostart", false);
    const std::string record = announcement("Bell", 2.0);
    setAnnConfirmPlay(record, true);
    startAt("2026-03-02 10:00:00");
    view_.answer = Question::Answer::cancel;
    playHotAnnouncement(player(), 'B');
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_EQ(view_.questions.back().title, "Confirm Play");
    EXPECT_EQ(player().playlist().count(), 0);

    view_.answer.reset(); // the default answer plays it
    playHotAnnouncement(player(), 'B');
    // The log is read while the 2 second announcement is still playing: its line is there within
    // the first half second.
    sim().runFor(500);
    EXPECT_EQ(test::logMessages(logFile(kAnnouncementsLog, "2026-03-02")), Names{"Bell"});
    playHotAnnouncement(player(), 'Z'); // no row: nothing
    EXPECT_EQ(view_.questions.size(), 2u);
}

} // namespace
} // namespace kav
