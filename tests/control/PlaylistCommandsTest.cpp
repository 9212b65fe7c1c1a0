// The user's playlist commands: manual play checks, moving rows, clearing, the loop mode,
// and the password of Load Playlist.
#include "core/SettingKeys.h"
#include "control/PlaylistCommands.h"

#include "control/PasswordLock.h"
#include "control/PlayerController.h"
#include "playback/PlaylistEntry.h"
#include "playback/PlaylistFile.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;
using Names = std::vector<std::string>;

// Calls the playlist commands on a controller with autostart switched off and compares the
// playlist, the stored settings and what the user was asked. Questions are answered from
// view_.answer and password prompts from view_.typed, so both are set before the command they are
// meant for. They stay set until changed, and several checks rely on an answer left over from an
// earlier step. The playlist also carries over within a test, so the expected orders and counts
// build on one another.
class PlaylistCommandsTest : public ::testing::Test, public ControllerFixture {
protected:
    void SetUp() override {
        // Must be written before startAt, so that the controller starts with it. A player that ran
        // by itself could take entries off the list while the test counts them.
        iniSetBool(settings(), setting::kSettings, "autostart", false);
        a_ = music("A", 5.0);
        b_ = music("B", 5.0);
        ann_ = announcement("Ann", 2.0);
        startAt("2026-03-02 10:00:00");
    }
    Names names() {
        Names out;
        for (const PlaylistEntry& e : player().playlist().snapshot()) out.push_back(e.displayName());
        return out;
    }
    void queue(const std::string& record, uint32_t category = kCategoryMusic, Moment at = 0) {
        player().playlist().appendEntry(makeItemEntry(category, record, at));
    }
    std::string a_, b_, ann_;
};

TEST_F(PlaylistCommandsTest, ManualPlayNeedsAValidAndConfirmedAnnouncement) {
    EXPECT_TRUE(checkManualPlay(player(), "Ann"));
    setAnnConfirmPlay(ann_, true);
    view_.answer = Question::Answer::cancel;
    // The confirm flag alone brings up the question, and a cancel makes the check fail although
    // the announcement is valid.
    EXPECT_FALSE(checkManualPlay(player(), "Ann"));
    EXPECT_EQ(view_.questions.back().title, "Confirm Play");
    EXPECT_EQ(view_.questions.back().text, "Please confirm play of announcement \"Ann\".");
    view_.answer = Question::Answer::ok;
    EXPECT_TRUE(checkManualPlay(player(), "Ann"));

    // Not current: refused whatever the answer.
    setItemExpire(ann_, test::wallMs("2026-03-01 00:00:00") / 1000);
    EXPECT_FALSE(checkManualPlay(player(), "Ann"));
    EXPECT_EQ(view_.questions.back().title, "Announcement Not Current");
    // The play command makes the same check itself, so the expired announcement never reaches the
    // playlist.
    playAnnouncementAtEnd(player(), "Ann");
    EXPECT_EQ(player().playlist().count(), 0);
}

TEST_F(PlaylistCommandsTest, AnnouncementsGoToTheTopInReverseAndToTheBottomInOrder) {
    announcement("X", 1.0);
    announcement("Y", 1.0);
    queue(a_);
    // Each name is put at the very top, so X and then Y before A give Y, X, A. The bottom call
    // appends X, Y in order, and Ann then goes in front of everything.
    addAnnouncementsAtTop(player(), Names{"X", "Y"});
    addAnnouncementsAtBottom(player(), Names{"X", "Y"});
    playAnnouncementNext(player(), "Ann");
    EXPECT_EQ(names(), (Names{"Ann", "Y", "X", "A", "X", "Y"}));
    // Names match without regard to case, and one name removes one entry: "x" takes the X in row 2
    // and leaves the one in row 4. A name that is not listed is passed over.
    removeFromPlaylist(player(), Names{"x", "Nothing"});
    EXPECT_EQ(names(), (Names{"Ann", "Y", "A", "X", "Y"}));
}

TEST_F(PlaylistCommandsTest, MovingRowsSwapsNeighboursAndRefusesCommands) {
    queue(a_);
    queue(b_);
    // The exact time is there to be lost: it shows below that a moved entry is made anew.
    queue(ann_, kCategoryAnnouncement, test::wallMs("2026-03-02 12:00:00") / 1000);
    player().playlist().appendEntry(makeCommandEntry(kPlayerStopText));
    queue(a_);
    struct Case {
        std::vector<int> selected;
        bool up;
        std::vector<int> after;
        Names order;
        size_t errors;
    };
    // The cases share one list, so each starts from the order the one before left. The second
    // turns A, B, Ann into B, Ann, A and its selection 1, 2 into 0, 1; the third undoes this. Row
    // 4 cannot pass the stop command in row 3, which raises an error, while moving past either end
    // of the list does nothing and raises none.
    for (const Case& c : {
             Case{{0}, true, {0}, {"A", "B", "Ann", kPlayerStopText.data(), "A"}, 0},
             Case{{1, 2}, true, {0, 1}, {"B", "Ann", "A", kPlayerStopText.data(), "A"}, 0},
             Case{{0, 1}, false, {1, 2}, {"A", "B", "Ann", kPlayerStopText.data(), "A"}, 0},
             Case{{4}, true, {4}, {"A", "B", "Ann", kPlayerStopText.data(), "A"}, 1},
             Case{{4}, false, {4}, {"A", "B", "Ann", kPlayerStopText.data(), "A"}, 0},
         }) {
        const size_t before = view_.questions.size();
        EXPECT_EQ(moveSelected(player(), c.selected, c.up), c.after);
        EXPECT_EQ(names(), c.order);
        EXPECT_EQ(view_.questions.size() - before, c.errors);
    }
    EXPECT_EQ(view_.questions.back().title, "KAV Move Item Error");
    // The announcement was moved and rebuilt: it no longer has an exact time.
    EXPECT_EQ(player().playlist().snapshot()[2].playAt, 0);
}

TEST_F(PlaylistCommandsTest, ClearAsksFirstWhenToldTo) {
    queue(a_);
    queue(b_);
    view_.answer = Question::Answer::cancel;
    clearPlaylist(player(), true);
    EXPECT_EQ(player().playlist().count(), 2);
    EXPECT_EQ(view_.questions.back().title, "Confirm Playlist Clear");
    // The answer is still cancel, so the emptied list shows that no question was put.
    clearPlaylist(player(), false);
    EXPECT_EQ(player().playlist().count(), 0);
    const size_t asked = view_.questions.size();
    clearPlaylist(player(), true); // nothing to clear: nothing asked
    EXPECT_EQ(view_.questions.size(), asked);
}

TEST_F(PlaylistCommandsTest, LoopModeTurnsRandomAutoPlayOffAfterAsking) {
    iniSetBool(settings(), setting::kSettings, "sequence", true);
    view_.answer = Question::Answer::no;
    // With `sequence` on, turning the loop on needs a yes. After a no, neither setting may have
    // changed.
    toggleLoop(player());
    EXPECT_FALSE(readKey(settings(), setting::playlistLoop));
    EXPECT_TRUE(readKey(settings(), setting::sequence));
    view_.answer = Question::Answer::yes;
    // Consent changes three settings together: the loop goes on, and both `sequence` and the
    // automatic choice of music go off.
    toggleLoop(player());
    EXPECT_TRUE(readKey(settings(), setting::playlistLoop));
    EXPECT_FALSE(readKey(settings(), setting::sequence));
    EXPECT_FALSE(readKey(settings(), setting::autoSelectMusic));
    const size_t asked = view_.questions.size();
    toggleLoop(player()); // off again: nothing to ask, auto-play stays off
    EXPECT_FALSE(readKey(settings(), setting::playlistLoop));
    EXPECT_FALSE(readKey(settings(), setting::sequence));
    EXPECT_EQ(view_.questions.size(), asked);
}

TEST_F(PlaylistCommandsTest, StopCommandAndLoadPlaylistAskTheirPasswords) {
    const std::string bpl = root() + "/lists/one.bpl";
    std::filesystem::create_directories(root() + "/lists");
    const std::vector<PlaylistEntry> entries{makeItemEntry(kCategoryMusic, a_, 0)};
    ASSERT_TRUE(writeBplFile(bpl, entries));
    // A password an earlier version stored in the clear still unlocks.
    iniSetString(settings(), "security", "password", "Open Sesame");
    // Two bits are joined, so loading a list and adding a stop command each ask for the password
    // under a title of their own.
    iniSetInt(settings(), "security", "code", kLockManualAddMusic | kLockStopPlayer);
    // Case counts in the password, so this one is refused twice: the load reports 0 entries and no
    // stop command is added.
    view_.typed = {"open sesame"};
    EXPECT_EQ(loadPlaylistFile(player(), bpl), 0);
    addPlayerStopCommand(player());
    EXPECT_EQ(player().playlist().count(), 0);
    EXPECT_EQ(view_.prompts, (Names{"Manual Add Music Track", "Stop Player"}));
    // A wrong first try does not end the prompt: the right password after it lets the load add its
    // single entry.
    view_.typed = {"wrong", "Open Sesame"};
    EXPECT_EQ(loadPlaylistFile(player(), bpl), 1);
    addPlayerStopCommand(player());
    addPlayerRestartCommand(player()); // not guarded
    EXPECT_EQ(names(), (Names{"A", kPlayerStopText.data(), kPlayerRestartText.data()}));
    // A successful load remembers the folder of the file, without the file name.
    EXPECT_EQ(readKey(settings(), setting::playlistDir), root() + "/lists");

    // Set again, the password is kept only in its protected form.
    ASSERT_TRUE(player().setPassword("Open Sesame"));
    const std::string stored = iniGetString(settings(), "security", "password", "");
    EXPECT_EQ(stored.find("Open Sesame"), std::string::npos);
    // rfind with position 0 looks only at the start of the text, so the stored form must begin
    // with this sign.
    EXPECT_EQ(stored.rfind('$', 0), 0u);
    EXPECT_EQ(savePlaylistFile(player(), root() + "/saved.bpl"), true);
    // The saved list holds the song and the two commands, so the load reports 3.
    EXPECT_EQ(loadPlaylistFile(player(), root() + "/saved.bpl"), 3);
    view_.typed = {"open sesame"};
    EXPECT_EQ(loadPlaylistFile(player(), root() + "/saved.bpl"), 0);
    // An empty password removes the lock although the bits stay.
    ASSERT_TRUE(player().setPassword(""));
    // The typed password is still the wrongly cased one, so this load succeeds only because
    // nothing is asked any more.
    EXPECT_EQ(loadPlaylistFile(player(), root() + "/saved.bpl"), 3);
    // Loading appends to what is there: 3 entries before the save, 3 from the first load, 0 from
    // the refused one and 3 from the last make 9.
    EXPECT_EQ(player().playlist().count(), 9);
}

} // namespace
} // namespace kav
