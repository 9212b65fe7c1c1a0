// The status a running player sends kav-tool: written and read back, refused when it is
// not one, shown for people and for scripts; and gathered from a player on virtual devices.
#include "control/PlayerStatus.h"

#include "control/PlayerController.h"
#include "control/PlayerStatusReport.h"
#include "core/ItemRecord.h"
#include "platform/VirtualPcmDevice.h"
#include "playback/PlaylistEntry.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/ItemTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Takes a status made by hand through encoding, decoding and both displays, then asks a simulated
// player for real ones. The sample carries quotes, a line break and a failing second output, so
// that escaping and the line-based form are put to the test. Malformed text must yield no status
// at all rather than a partly filled one. In the report test each status is a snapshot, so it is
// fetched again after every step that should change it.
PlayerStatus sample() {
    PlayerStatus s;
    s.instance = "Shop";
    s.state = "on";
    s.playing = "Song \"A\"\nsecond line";
    s.playingKind = "music";
    s.remainingMs = 12'500;
    s.next = "Ad";
    s.nextExact = "Noon";
    // wallMs counts milliseconds while this field holds seconds, hence the division.
    s.nextExactAt = test::wallMs("2026-03-02 12:00:00") / 1000;
    s.outputs.push_back({1, 1, true, "ok", 0, 0, 0, 0, 44100});
    // The values go in by position: here 1 is the faults, the 2 after the 0 is the reopens and the
    // last is the frames per second, as the checks below read them. A field inserted in the middle
    // would shift them.
    s.outputs.push_back({2, 2, false, "reopening: no progress for 2 s", 1, 0, 2, 3, -1});
    return s;
}

TEST(PlayerStatusTest, WrittenAndReadBackAndShown) {
    // Must stand before sample(), so that the wall time is made and printed in the same zone on
    // whatever machine runs the test.
    test::ScopedZone utc("UTC0");
    const PlayerStatus s = sample();
    const auto back = decodePlayerStatus(encodePlayerStatus(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->playing, "Song \"A\" second line"); // no line breaks on the wire
    EXPECT_EQ(back->nextExactAt, s.nextExactAt);
    ASSERT_EQ(back->outputs.size(), 2u);
    EXPECT_EQ(back->outputs[1].health, s.outputs[1].health);
    EXPECT_EQ(back->outputs[1].reopens, 2);
    EXPECT_EQ(back->outputs[0].framesPerSecond, 44100);

    const std::string text = playerStatusText(*back);
    EXPECT_NE(text.find("Player        Shop, on\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Next exact    Noon at 2026-03-02 12:00:00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Output 2      device 2, reopening: no progress for 2 s, faults 1"),
              std::string::npos)
        << text;
    const std::string json = playerStatusJson(*back);
    // The quotes are bare in the decoded value and gain a backslash only in the JSON form.
    EXPECT_NE(json.find("\"playing\": \"Song \\\"A\\\" second line\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"pair\": 2, \"device\": 2, \"open\": false"), std::string::npos) << json;
}

TEST(PlayerStatusTest, TextThatIsNotAStatusIsRefused) {
    // In turn: empty text, a missing kavstatus line, a number with a letter after it, a line
    // without an equals sign, an output number of 9, one that is not a number, and an output key
    // with neither field nor value.
    for (const char* bad : {"", "state=on\n", "kavstatus=1\nremainingms=12x\n",
                            "kavstatus=1\nno equals sign\n", "kavstatus=1\noutput.9.faults=1\n",
                            "kavstatus=1\noutput.x.faults=1\n", "kavstatus=1\noutput.1\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodePlayerStatus(bad));
    }
    // A newer player's keys are passed over.
    EXPECT_TRUE(decodePlayerStatus("kavstatus=1\nstate=on\nfuturekey=1\n"));
}

class PlayerStatusReportTest : public ::testing::Test, public test::ControllerFixture {};

TEST_F(PlayerStatusReportTest, TellsStateItemsAndOutputsInEachPlayerState) {
    // Four zones make two stereo pairs. The device set under zone 2 serves the first pair and the
    // one under zone 4 the second, so outputs[1] reports device 2.
    iniSetInt(settings(), "zones", "count", 4);
    iniSetInt(settings(), "zones", "sounddevice2", 1);
    iniSetInt(settings(), "zones", "sounddevice4", 2);
    const std::string song = music("Song", 30.0);
    const std::string noon = announcement("Noon", 2.0);
    // The time is given in seconds of the day: 12 * 3600 = 43200 is noon.
    addAutoplayTime(noon, 12 * 3600);
    const std::string ad = announcement("Ad", 2.0);
    startAt("2026-03-02 10:00:00");
    auto status = [&] { return *decodePlayerStatus(player().onStatusRequest()); };

    // On with an empty playlist: suspended.
    PlayerStatus s = status();
    EXPECT_EQ(s.state, "suspended");
    EXPECT_EQ(s.playing, "");
    // The playlist is still empty, so this name comes from the announcement's own play times and
    // not from a queued item.
    EXPECT_EQ(s.nextExact, "Noon");
    EXPECT_EQ(s.nextExactAt, test::wallMs("2026-03-02 12:00:00") / 1000);
    ASSERT_EQ(s.outputs.size(), 2u);
    EXPECT_EQ(s.outputs[1].health, "closed");

    player().playlist().appendEntry(makeItemEntry(kCategoryMusic, song, 0));
    player().playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, ad, 0));
    // Six seconds into a song of thirty, the song is still playing and the announcement is still
    // the next item.
    sim().runFor(6000);
    s = status();
    EXPECT_EQ(s.state, "on");
    EXPECT_EQ(s.playing, "Song");
    EXPECT_EQ(s.playingKind, "music");
    EXPECT_EQ(s.next, "Ad");
    EXPECT_EQ(s.outputs[0].health, "ok");
    EXPECT_EQ(s.outputs[1].device, 2);
    EXPECT_EQ(s.outputs[1].framesPerSecond, 44100);

    // The second pair's device hangs: the status tells the fault.
    platform::VirtualPcmBehaviour held;
    held.holdBuffers = true;
    // The simulated devices count from 0 and the status counts from 1, so 1 here is the device
    // reported as 2.
    sim().devices().setBehaviour(1, held);
    // Three seconds is longer than the 2 s without progress after which an output is reported as
    // faulty.
    sim().runFor(3000);
    s = status();
    EXPECT_EQ(s.outputs[1].faults, 1);
    EXPECT_EQ(s.outputs[1].health.find("no progress for 2 s") != std::string::npos, true)
        << s.outputs[1].health;
    EXPECT_EQ(s.outputs[0].faults, 0);

    player().stopPlayer();
    s = status();
    EXPECT_EQ(s.state, "off");
    // Past noon the next exact time is tomorrow's.
    sim().finish();
    // Asked at exactly noon, the search gives the following day: a time equal to the given moment
    // no longer counts as next.
    EXPECT_EQ(nextExactTime(folder(false), test::wallMs("2026-03-02 12:00:00") / 1000)->at,
              test::wallMs("2026-03-03 12:00:00") / 1000);
    // The music folder holds no item with an exact time, so there is no result even when searching
    // from 0.
    EXPECT_FALSE(nextExactTime(folder(true), 0));
}

} // namespace
} // namespace kav
