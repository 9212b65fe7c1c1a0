// The remote commands on the running player: each code's effect and result.
#include "control/RemoteCommands.h"

#include "control/CommandTarget.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;

class RemoteCommandsTest : public ::testing::Test, public ControllerFixture {};

TEST_F(RemoteCommandsTest, AnswerAsTheirTableSays) {
    // Set before the start, so the player comes up stopped: the row for kRemoteIsStopped expects
    // 1, and the playlist is empty.
    iniSetBool(settings(), setting::kSettings, "autostart", false);
    const std::string record = announcement("Ann", 2.5);
    music("Track", 4.0);
    startAt("2026-03-02 10:00:00");
    struct Case {
        int code;
        std::optional<std::string> name;
        int32_t result;
        int playlistCount;
    };
    // The rows run in order on one player, so each count builds on the rows before it. The total
    // is Ann, Track and Ann again: 2500 + 4000 + 2500 = 9000 ms. "../Music/Track" leads to a
    // record that exists and is still refused, because an announcement's name may not leave its
    // folder.
    for (const Case& c : {Case{kRemotePresence, std::nullopt, 1, 0}, Case{99, std::nullopt, 0, 0},
                          Case{kRemoteIsStopped, std::nullopt, 1, 0},
                          Case{kRemoteAddAnnouncement, std::nullopt, 0, 0},
                          Case{kRemoteAddAnnouncement, std::string("../Music/Track"), 0, 0},
                          Case{kRemoteAddAnnouncement, std::string("Ann"), 1, 1},
                          Case{kRemoteAddMusic, std::string("Track"), 1, 2},
                          Case{kRemotePlayNext, std::string("Ann"), 1, 3},
                          Case{kRemoteTotalMs, std::nullopt, 2500 + 4000 + 2500, 3},
                          Case{kRemoteHideWindow, std::nullopt, 1, 3},
                          Case{kRemoteShowWindow, std::nullopt, 1, 3}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(player().onRemoteCommand(c.code, c.name), c.result);
        EXPECT_EQ(player().playlist().count(), c.playlistCount);
    }
    EXPECT_EQ(player().playlist().snapshot()[0].pathText(), record);
    // Only the hide command raises this; the show command after it does not.
    EXPECT_EQ(view_.hidden, 1);

    // Exit is posted: the answer goes out first, then the program ends.
    bool ended = false;
    player().setEndHandler([&] { ended = true; });
    EXPECT_EQ(player().onRemoteCommand(kRemoteExit, std::nullopt), 1);
    EXPECT_FALSE(player().ended());
    // Runs the posted work. Before it the player must not have ended, or the answer could not go
    // out.
    sim().settle();
    EXPECT_TRUE(ended);
    // Once ended, the player answers 0 even to the presence question, which gave 1 at the start.
    EXPECT_EQ(player().onRemoteCommand(kRemotePresence, std::nullopt), 0);
    EXPECT_EQ(systemLog("2026-03-02").back(), "KAV Ambiora Exit");
}

} // namespace
} // namespace kav
