// kav-tool remote --help: every code with what it does and what it gives, checked against
// what the player answers.
#include "control/CommandTarget.h"
#include "tests/app/ToolRunner.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace kav {
namespace {

// code ("0" .. "15", "other") -> the result column of its row.
std::map<std::string, std::string> helpRows() {
    // Standard error is kept apart so that a warning cannot be parsed as a table row.
    const test::ToolRun help = test::runTool({"remote", "--help"}, {.errorsApart = true});
    EXPECT_EQ(help.status, 0);
    std::map<std::string, std::string> rows;
    // The lazy second group ends at the first gap of two or more spaces, so single spaces inside
    // the description do not split it. The optional leading space admits one-digit codes aligned
    // to the right.
    const std::regex row(R"(^ ?(\d+|other) +(\S.*?) {2,}(\S.*)$)");
    size_t at = 0;
    while (at < help.out.size()) {
        const size_t end = help.out.find('\n', at);
        const std::string line = help.out.substr(at, end - at);
        std::smatch m;
        if (std::regex_match(line, m, row)) rows[m[1]] = m[3];
        // npos + 1 wraps to 0, so without this break a last line without a newline would start the
        // scan again, endlessly.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return rows;
}

TEST(RemoteCommand, HelpListsEveryCodeWithTheResultThePlayerGives) {
    const std::map<std::string, std::string> rows = helpRows();
    // These checks are fatal because result() below reads the map with at(), which throws on a
    // missing code.
    for (int code = 0; code <= 15; ++code) ASSERT_TRUE(rows.contains(std::to_string(code))) << code;
    ASSERT_TRUE(rows.contains("other"));

    test::ControllerFixture f;
    iniSetBool(f.settings(), setting::kSettings, "autostart", false);
    f.announcement("Ad", 2.0);
    f.music("Song", 3.0);
    f.startAt("2026-03-02 10:00:00");
    PlayerController& p = f.player();
    auto result = [&](int code) { return rows.at(std::to_string(code)); };

    // The queries first, on a stopped player with two entries.
    EXPECT_EQ(result(13), "1 stopped, 0 not");
    EXPECT_EQ(p.onRemoteCommand(kRemoteIsStopped, std::nullopt), 1);
    // Code 9 comes last since it starts playback, which would spoil the stopped state the others
    // are tried in. It gets only refused names here.
    for (int code : {11, 12, 10, 9}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(result(code), "1, 0 without a NAME");
        // An empty name and names with a path separator count as no name: the answer is 0 and
        // nothing is added.
        for (const char* bad : {"", "../Music/Song", "a/b", "a\\b"})
            EXPECT_EQ(p.onRemoteCommand(code, std::string(bad)), 0) << bad;
        EXPECT_EQ(p.onRemoteCommand(code, std::nullopt), 0);
        if (code == 9) break; // plays at once: below
        EXPECT_EQ(p.onRemoteCommand(code, std::string(code == 12 ? "Song" : "Ad")), 1);
    }
    // Codes 11, 12 and 10 each added one entry: Ad, Song, Ad. The refused names left none, so the
    // total below is 2000 + 3000 + 2000 = 7000 ms.
    EXPECT_EQ(p.playlist().count(), 3);
    EXPECT_EQ(result(15), "milliseconds");
    EXPECT_EQ(p.onRemoteCommand(kRemoteTotalMs, std::nullopt), 2000 + 3000 + 2000);

    // One item of 3 s plays.
    EXPECT_EQ(result(14), "milliseconds");
    // Only the 3 s item may remain, as the bounds on the remaining time rest on its length.
    p.playlist().clear();
    EXPECT_EQ(p.onRemoteCommand(kRemoteAddMusic, std::string("Song")), 1);
    EXPECT_EQ(p.onRemoteCommand(kRemoteStart, std::nullopt), 1);
    EXPECT_EQ(p.onRemoteCommand(kRemoteIsStopped, std::nullopt), 0);
    // It counts down as the item plays.
    f.sim().runFor(1000);
    const int32_t left = p.onRemoteCommand(kRemoteRemainingMs, std::nullopt);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 3000);
    f.sim().runFor(1000);
    // Compared with the first reading, not with 2000, so a delay before the item starts does not
    // matter; 100 ms of slack is allowed.
    EXPECT_NEAR(p.onRemoteCommand(kRemoteRemainingMs, std::nullopt), left - 1000, 100);

    // Code 3 is left out because it ends the player, and is sent as the very last command.
    for (int code : {0, 1, 2, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(result(code), "1");
        EXPECT_EQ(p.onRemoteCommand(code, std::nullopt), 1);
    }
    EXPECT_EQ(p.onRemoteCommand(kRemoteIsStopped, std::nullopt), 1); // 5 stopped it
    EXPECT_EQ(p.onRemoteCommand(kRemotePlayNow, std::string("Ad")), 1);
    EXPECT_TRUE(p.output(0).isOpen());

    EXPECT_EQ(rows.at("other"), "0");
    // One code on each side of 0 to 15, and one far beyond it.
    for (int code : {-1, 16, 99}) EXPECT_EQ(p.onRemoteCommand(code, std::nullopt), 0) << code;

    EXPECT_EQ(result(3), "1");
    EXPECT_EQ(p.onRemoteCommand(kRemoteExit, std::nullopt), 1);
    f.sim().settle();
    EXPECT_TRUE(p.ended());
}

} // namespace
} // namespace kav
