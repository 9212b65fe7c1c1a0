// The play history from the simulator: the moments rows give as audible are where each
// item's first samples lie in the rendered file of the zone pair, and rows end as the
// items did.
#include "control/ProofOfPlay.h"

#include "audio/OpenAudio.h"
#include "control/PlayerController.h"
#include "control/SimulatedPlayer.h"
#include "playback/PlaylistEntry.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/ItemTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr const char* kStart = "2026-03-02 10:00:00";

// Each test makes its items, calls begin(), queues, lets simulated time run and calls finish()
// before it reads the history or the rendered file.
class ProofOfPlayTest : public ::testing::Test, public test::ControllerFixture {
protected:
    // Must come before queue() and runFor(), which use sim_. The data root is shared with the
    // fixture, so items made beforehand are there when the player starts.
    SimulatedPlayer& begin(const char* start = kStart) {
        SimulationOptions o;
        o.dataRoot = root();
        o.startMs = test::wallMs(start);
        o.renderFolder = root() + "/render";
        o.view = &view_;
        sim_ = std::make_unique<SimulatedPlayer>(o);
        sim_->start();
        return *sim_;
    }
    // `at` is an exact time in seconds since the epoch; 0 queues the item without one.
    void queue(const std::string& record, bool music, Moment at = 0) {
        sim_->controller().playlist().appendEntry(
            makeItemEntry(music ? kCategoryMusic : kCategoryAnnouncement, record, at));
    }
    // Reads the file of the day of kStart only, so rows of another day would not be seen. The path
    // takes seconds, hence the division of the milliseconds.
    std::vector<PlayRow> history() {
        return readPlayHistory(
            test::readText(playHistoryPath(root() + "/Logs", test::wallMs(kStart) / 1000)));
    }
    // The wall-clock ms of the first frame of the zone pair's rendered file that holds
    // `value` (a 16-bit sample), or -1.
    int64_t firstHeard(int16_t value) {
        SourceRef wav = openWav(root() + "/render/device1.wav");
        // A tenth of a second of stereo at 44100 frames per second: 4410 frames of two samples
        // each.
        std::vector<Sample> block(4410 * 2);
        for (int64_t frame = 0; frame < wav->length(); frame += 4410) {
            wav->read(block);
            // Looks at the first channel only, stepping one frame at a time. The shift brings the
            // 16-bit value to the scale of Sample: 100 becomes 1600, the level given to music().
            // Each item of a test has its own level, so the level tells which item sounds. Frame
            // 44100 gives 1000 ms after the start.
            for (size_t i = 0; i < block.size(); i += 2)
                if (block[i] == Sample(value) << 4)
                    return test::wallMs(kStart) + (frame + int64_t(i / 2)) * 1000 / 44100;
        }
        return -1;
    }
    // Gives the first row of that item, or null. The pointer leads into `rows` and is good only
    // while that vector lives unchanged.
    const PlayRow* row(const std::vector<PlayRow>& rows, std::string_view item) {
        for (const PlayRow& r : rows)
            if (r.item == item) return &r;
        return nullptr;
    }

    // Destroyed before the base that holds view_, to which the simulator was given a pointer.
    std::unique_ptr<SimulatedPlayer> sim_;
};

// The two items last five seconds together, so a run of ten lets both end by themselves. The
// levels 1600 and 3200 are looked for as 100 and 200.
TEST_F(ProofOfPlayTest, AudibleMomentsAreTheRenderedFirstSamples) {
    const std::string a = music("A", 3.0, 1600);
    const std::string b = music("B", 2.0, 3200);
    begin();
    queue(a, true);
    queue(b, true);
    sim_->runFor(10'000);
    sim_->finish();
    const std::vector<PlayRow> rows = history();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [name, value, ms] :
         {std::tuple{"A", int16_t(100), 3000}, std::tuple{"B", int16_t(200), 2000}}) {
        SCOPED_TRACE(name);
        const PlayRow* r = row(rows, name);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->kind, "music");
        EXPECT_EQ(r->pair, 1);
        EXPECT_EQ(r->end, "complete");
        EXPECT_NEAR(double(r->playedMs), double(ms), 1.0);
        const int64_t heard = firstHeard(value);
        ASSERT_GT(heard, 0);
        EXPECT_NEAR(double(r->audibleMs), double(heard), 100.0); // one block
    }
}

// The announcement is due ten seconds into a track of thirty. Start plus played time of the cut
// row must give the moment of the cut, about 10:00:10, with a second of tolerance.
TEST_F(ProofOfPlayTest, AnExactTimeCutEndsTheCutItemAsCut) {
    const std::string a = music("Long", 30.0, 1600);
    const std::string t = announcement("Timed", 2.0, 3200);
    begin();
    const Moment due = test::wallMs(kStart) / 1000 + 10;
    queue(a, true);
    queue(t, false, due);
    sim_->runFor(15'000);
    sim_->finish();
    const std::vector<PlayRow> rows = history();
    const PlayRow* cut = row(rows, "Long");
    const PlayRow* timed = row(rows, "Timed");
    ASSERT_TRUE(cut && timed);
    EXPECT_EQ(cut->end, "cut");
    EXPECT_NEAR(double(cut->audibleMs + cut->playedMs), double(due * 1000), 1000.0);
    EXPECT_EQ(timed->kind, "announcement");
    EXPECT_EQ(timed->scheduled, due);
    EXPECT_EQ(timed->end, "complete");
    EXPECT_NEAR(double(timed->audibleMs), double(firstHeard(200)), 100.0);
    EXPECT_NEAR(double(timed->audibleMs), double(due * 1000), 1000.0);
}

TEST_F(ProofOfPlayTest, ADeletedRecordIsFailedWithItsReasonAndSkipAndStopEndTheirs) {
    const std::string a = music("A", 20.0, 1600);
    const std::string gone = announcement("Gone", 2.0);
    const std::string b = music("B", 20.0, 3200);
    // The path is queued although its file is gone, so the failure arises when the item's turn
    // comes.
    std::filesystem::remove(gone);
    begin();
    queue(gone, false);
    queue(a, true);
    queue(b, true);
    sim_->runFor(4000);
    sim_->controller().skipCurrent();
    sim_->runFor(4000);
    sim_->controller().stopPlayer();
    sim_->finish();
    const std::vector<PlayRow> rows = history();
    const PlayRow* failed = row(rows, "Gone");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->end, "failed");
    EXPECT_EQ(failed->reason, "missing record");
    // Zero marks an item that was never heard.
    EXPECT_EQ(failed->audibleMs, 0);
    const PlayRow* skipped = row(rows, "A");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->end, "skipped");
    EXPECT_NEAR(double(skipped->playedMs), 4000.0, 200.0);
    // B follows the skip at once and plays until the stop.
    const PlayRow* stopped = row(rows, "B");
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->end, "stopped");
    // The end of A, its audible moment plus its played time, has to be the beginning of B.
    EXPECT_NEAR(double(stopped->audibleMs), double(skipped->audibleMs + skipped->playedMs), 200.0);
    EXPECT_NEAR(double(stopped->playedMs), 4000.0, 200.0);
}

// An announcement whose exact time comes after it expired is a play it missed, "not
// valid", once; one that is valid plays at its time.
TEST_F(ProofOfPlayTest, AnExactTimeOfAnAnnouncementNotValidIsAMissedPlay) {
    const std::string a = music("A", 60.0, 1600);
    const std::string expired = announcement("Expired Offer", 2.0);
    // Autoplay times are seconds of the day: 10 * 3600 + 20 is 10:00:20, twenty seconds after the
    // start. The expiry on the next line is seconds since the epoch and lies on the day before.
    addAutoplayTime(expired, 10 * 3600 + 20);
    setItemExpire(expired, test::wallMs("2026-03-01 12:00:00") / 1000);
    const std::string valid = announcement("Opening Hours", 2.0);
    addAutoplayTime(valid, 10 * 3600 + 30);
    begin();
    queue(a, true);
    sim_->runFor(60'000);
    sim_->finish();
    const std::vector<PlayRow> rows = history();
    // Counted over all rows, because row() would give the first and hide a second miss of the same
    // play.
    int misses = 0;
    for (const PlayRow& r : rows) {
        if (r.item != "Expired Offer") continue;
        ++misses;
        EXPECT_EQ(r.end, "not played");
        EXPECT_EQ(r.reason, "not valid");
        EXPECT_EQ(r.audibleMs, 0);
        EXPECT_EQ(r.scheduled, test::wallMs("2026-03-02 10:00:20") / 1000);
    }
    EXPECT_EQ(misses, 1);
    const PlayRow* played = row(rows, "Opening Hours");
    ASSERT_TRUE(played);
    EXPECT_GT(played->audibleMs, 0);
}

// The daily player restart at 04:00 cuts what plays; the next item plays after it.
TEST_F(ProofOfPlayTest, TheDailyRestartCutsTheItemPlaying) {
    const std::string a = music("Night", 400.0, 1600);
    const std::string b = music("Morning", 30.0, 3200);
    begin("2026-03-02 03:58:00");
    queue(a, true);
    queue(b, true);
    sim_->runFor(330'000);
    sim_->finish();
    const std::vector<PlayRow> rows = readPlayHistory(
        test::readText(playHistoryPath(root() + "/Logs", test::wallMs(kStart) / 1000)));
    const PlayRow* cut = row(rows, "Night");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->end, "cut");
    EXPECT_EQ(cut->reason, "daily restart");
    EXPECT_LT(cut->playedMs, 400'000);
    EXPECT_TRUE(row(rows, "Morning"));
}

// The item name holds a comma and quotes, so the row comes back equal only if the field is quoted
// and its quotes are escaped. The fixed zone keeps the day in the file name independent of the
// machine.
TEST(PlayHistoryTest, RowsGoBackAndTornOrBadLinesArePassedOver) {
    test::TempFolder temp("play-history");
    test::ScopedZone utc("UTC0");
    PlayRow r;
    r.item = "Sale, \"big\"";
    r.kind = "announcement";
    r.pair = 2;
    r.device = 3;
    r.audibleMs = test::wallMs("2026-03-02 10:00:01") + 250;
    r.scheduled = test::wallMs("2026-03-02 10:00:00") / 1000;
    r.playedMs = 12'345;
    r.end = "complete";
    const Moment day = r.audibleMs / 1000;
    ASSERT_TRUE(appendPlayRow(temp.path().string(), day, r));
    const std::string path = playHistoryPath(temp.path().string(), day);
    EXPECT_EQ(std::filesystem::path(path).filename(), "Play History 2026-03-02.csv");
    // A power cut tore the next row; rows after it are whole again.
    test::writeText(path, test::readText(path) + "B,music,1,1,2026-03-02 10:0");
    // Appended behind a line that has no line end. The row must start on a line of its own, or it
    // would be lost together with the torn one.
    PlayRow failed = r;
    failed.audibleMs = 0;
    failed.playedMs = 0;
    failed.end = "failed";
    failed.reason = "missing record";
    ASSERT_TRUE(appendPlayRow(temp.path().string(), day, failed));
    const std::string text = test::readText(path);
    EXPECT_EQ(text.rfind(std::string(kPlayHistoryHeader) + "\n", 0), 0u);
    EXPECT_EQ(readPlayHistory(text), (std::vector<PlayRow>{r, failed}));
    // Among these are a word for a number, an open quote, a missing field and a carriage return
    // inside a name. The long number fits 64 bits as seconds but no longer as milliseconds.
    for (const char* bad :
         {"x,music,one,1,,,1.000,complete,\n", "x,music,1,1,yesterday,,1.000,c,\n",
          "x,music,1,1,,,1.5,complete,\n", "\"x,music,1,1,,,1.000,complete,\n",
          "x,music,1,1,,,1.000\n", "x,music,1,1,2026-03-02 12:00:01:00.000,,1.000,cut,\n",
          "x,music,1,1,,,4888888888888888800.000,cut,\n", "x\ry,music,1,1,,,1.000,cut,\n"})
        EXPECT_TRUE(readPlayHistory(bad).empty()) << bad;
}

} // namespace
} // namespace kav
