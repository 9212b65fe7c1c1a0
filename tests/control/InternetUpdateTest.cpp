// The controller's Internet updates on the simulator's virtual clock: the volume timer's
// timetable check runs an update against a vsftpd on loopback, the fetched files reach
// the pack loaders, and the next run waits for its interval; without a server the
// attempt and its failure are logged.
#include "control/PackFileLoader.h"
#include "control/UpdateTimetable.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/platform/VsftpdServer.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;

class RecordingPackFileLoader final : public PackFileLoader {
public:
    bool loadKavFile(std::string_view path) override {
        kav.emplace_back(path);
        return true;
    }
    bool loadAnnFile(std::string_view path) override {
        ann.emplace_back(path);
        return answer;
    }
    std::vector<std::string> kav, ann;
    bool answer = true;
};

class InternetUpdateTest : public ::testing::Test, protected ControllerFixture {
protected:
    void SetUp() override {
        writeKey(settings(), setting::autoFtp, true);
        writeKey(settings(), setting::autoInterval, 86400);
        writeKey(settings(), setting::autoTimeOfDay, 3 * 3600);
        writeKey(settings(), setting::customerNumber, 12);
    }
    void serve() {
        if (!server.ready()) GTEST_SKIP() << "vsftpd is not available";
        writeKey(settings(), setting::ftpServer, "127.0.0.1");
        writeKey(settings(), setting::ftpPort, server.port());
        server.put("pa12.wef", "announcements", 1'790'000'000);
        server.put("midx12.txt", "music\n");
        server.put("music/index.kav", "[index]\r\n", 1'790'000'100);
        server.put("music/a.mp3", "a");
    }
    size_t lines(std::string_view prefix) const { return systemLines("2027-01-12", prefix); }
    test::VsftpdServer server;
    RecordingPackFileLoader loader;
};

TEST_F(InternetUpdateTest, TheVolumeTimerRunsDueUpdatesAndTheNextWaitsForItsTime) {
    serve();
    startAt("2027-01-12 10:00:00");
    player().setPackFileLoader(&loader);
    sim().runFor(301'000);
    EXPECT_EQ(lines("Connecting to Internet"), 1u);
    EXPECT_EQ(lines("Ftp download completed successfully"), 1u);
    ASSERT_EQ(loader.ann.size(), 1u);
    EXPECT_EQ(loader.ann[0], root() + "/Download/pa12.wef");
    ASSERT_EQ(loader.kav.size(), 1u);
    EXPECT_EQ(loader.kav[0], root() + "/Download/index.kav");
    // Anchored at today's 03:00, so nothing more before tomorrow's.
    EXPECT_EQ(readKey(settings(), setting::prevSuccess),
              test::wallMs("2027-01-12 03:00:00") / 1000);
    sim().runUntil(test::wallMs("2027-01-12 23:59:00"));
    EXPECT_EQ(lines("Connecting to Internet"), 1u);
}

TEST_F(InternetUpdateTest, TheEndHandlerMayStartTheNextRun) {
    serve();
    startAt("2027-01-12 10:00:00");
    player().setPackFileLoader(&loader);
    bool nested = true;
    loader.answer = true;
    EXPECT_TRUE(player().internetUpdate().runUpdateNow(false, [&](int result) {
        EXPECT_EQ(result, kUpdateDone);
        nested = player().internetUpdate().runUpdateNow(false);
    }));
    EXPECT_FALSE(player().internetUpdate().running());
    // The end handler runs once the run is over, so a new one may start from it.
    EXPECT_TRUE(nested);
}

TEST_F(InternetUpdateTest, WithoutAServerTheAttemptAndItsFailureAreLogged) {
    startAt("2027-01-12 10:00:00");
    sim().runFor(301'000);
    const auto log = test::timedLog(logFile(kSystemLog, "2027-01-12"));
    bool connecting = false, failed = false;
    for (const auto& [seconds, text] : log) {
        if (text == "Connecting to Internet") connecting = seconds == 10 * 3600 + 300;
        if (text.rfind("Attempt to log onto server failed: ", 0) == 0) failed = true;
    }
    EXPECT_TRUE(connecting);
    EXPECT_TRUE(failed);
    // A failed automatic run still moves the timetable on; its error is not shown.
    EXPECT_EQ(readKey(settings(), setting::prevSuccess),
              test::wallMs("2027-01-12 03:00:00") / 1000);
    for (const auto& q : view_.questions) EXPECT_NE(q.title, "Error");
}

TEST_F(InternetUpdateTest, ARunTheUserAskedForShowsItsError) {
    startAt("2027-01-12 10:00:00", {"kav", "-update"});
    ASSERT_FALSE(view_.questions.empty());
    const Question& q = view_.questions.back();
    EXPECT_EQ(q.title, "Error");
    EXPECT_EQ(q.icon, Question::Icon::warning);
    EXPECT_EQ(q.text.rfind("Attempt to log onto server failed.", 0), 0u);
}

} // namespace
} // namespace kav
