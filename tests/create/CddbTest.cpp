/*
 * Checks the CDDB client from single reply lines up to a whole lookup over TCP. The first tests
 * feed text straight to the parsers. The fixture then runs a scripted server on a loopback port in
 * a thread of its own: a test sets the replies, starts the server, looks up a disc, and joins the
 * thread before it reads the received lines. The last test maps the result of reading a disc to
 * the messages shown for it.
 */
#include "create/CddbLookup.h"
#include "create/CddbReply.h"
#include "create/CdJobs.h"
#include "create/CdMessages.h"
#include "platform/TcpListener.h"

#include "CdFixtures.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace kav {
namespace {

const std::vector<int32_t> kThreeTracks = {0, 15000, 30000, 45000};

CdInfo threeTrackInfo() {
    return CdInfo::fromToc(*parseCdToc(test::tocReply(kThreeTracks)).toc, 0);
}

TEST(CddbReplyTest, ReadLinesFillTheRecord) {
    CdInfo info = threeTrackInfo();
    const char* lines[] = {"# xmcd",
                           "DTITLE=Nobody",
                           "DTITLE=The Artist / The Album",
                           "TTITLE0=First",
                           "TTITLE2=Third",
                           "TTITLE12=Beyond the disc",
                           "TTITLE256=Ignored",
                           "TTITLE-1=Ignored",
                           "EXTD=Live YEAR: 1998 ID3G: 17",
                           "EXTT1=About two",
                           "TTITLEx=Not a number",
                           "TTITLE1"};
    // The lines are applied in order to one record, so the second DTITLE replaces the first. The
    // odd ones must leave the tracks alone: TTITLEx must not count as track 0, which keeps
    // "First", and TTITLE1 without '=' leaves "Track 02" in place.
    for (const char* l : lines) applyCddbReadLine(info, l);
    EXPECT_EQ(info.artist, "The Artist");
    EXPECT_EQ(info.title, "The Album");
    EXPECT_EQ(info.tracks[0].title, "First");
    EXPECT_EQ(info.tracks[1].title, "Track 02");
    EXPECT_EQ(info.tracks[2].title, "Third");
    EXPECT_EQ(info.tracks[1].extended, "About two");
    // The year is found inside the EXTD text, with other words before and after it.
    EXPECT_EQ(info.year, 1998);
    applyCddbReadLine(info, "DTITLE=Without separator");
    // Without " / " the whole text becomes the title, and the artist set by an earlier line is
    // cleared.
    EXPECT_EQ(info.artist, "");
    EXPECT_EQ(info.title, "Without separator");
}

TEST(CddbReplyTest, TrackTwelveNamesTrackThirteen) {
    std::vector<int32_t> lba;
    for (int i = 0; i <= 14; ++i) lba.push_back(i * 1000);
    CdInfo info = CdInfo::fromToc(*parseCdToc(test::tocReply(lba)).toc, 0);
    // Numbers in the reply count from 0, so 12 is the thirteenth track. Both digits must be read:
    // stopping after the first would name track 2.
    applyCddbReadLine(info, "TTITLE12=Thirteen");
    EXPECT_EQ(info.tracks[12].number, 13);
    EXPECT_EQ(info.tracks[12].title, "Thirteen");
}

TEST(CddbReplyTest, CodesYearsMatchesAndServers) {
    EXPECT_EQ(cddbReplyCode("200 rock 0c025803 A / B"), 200);
    // -1 stands for a line that does not begin with a number.
    EXPECT_EQ(cddbReplyCode("x200"), -1);
    EXPECT_EQ(cddbReplyCode(""), -1);
    // The year is read only where the text goes on far enough.
    for (auto [text, year] : std::vector<std::pair<std::string, int>>{
             {"YEAR: 2001", 2001}, {"YEAR", 0}, {"xxYEAR:", 0}, {"YEAR: ", 0}, {"YEAR: x", 0}})
        EXPECT_EQ(cddbYear(text), year) << text;
    auto m = parseCddbMatch("jazz 1a2b3c4d Some / Thing");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->category, "jazz");
    EXPECT_EQ(m->discId, "1a2b3c4d");
    EXPECT_FALSE(parseCddbMatch(""));
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // A port may follow one colon or a bracketed address. "::1" has several colons and no
    // brackets, so all of it is the host and the port defaults to 8880. Port 0 and 70000, which
    // does not fit in 16 bits, are refused, as are an empty host and an empty port.
    for (Case c : {Case{"gnudb.gnudb.org", true, "gnudb.gnudb.org", 8880},
                   Case{"127.0.0.1:9000", true, "127.0.0.1", 9000},
                   Case{"[::1]:81", true, "::1", 81}, Case{"::1", true, "::1", 8880},
                   Case{"host:", false, "", 0}, Case{"host:0", false, "", 0},
                   Case{"host:70000", false, "", 0}, Case{":80", false, "", 0},
                   Case{"", false, "", 0}}) {
        auto s = parseCddbServer(c.text);
        // This has to be an ASSERT on the expected outcome, so that the fields below are compared
        // only for cases that should parse.
        ASSERT_EQ(s.has_value(), c.ok) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->host, c.host) << c.text;
        EXPECT_EQ(s->port, c.port) << c.text;
    }
}

// A small CDDB server on loopback that answers the query as it is told and writes down
// every line it receives.
class CddbServerFixture : public ::testing::Test {
protected:
    platform::TcpListener listener;
    // Filled by the server thread without a lock, so a test may read it only after joining that
    // thread.
    std::vector<std::string> received;
    std::thread server;
    // The server thread reads this and readReply while it runs, so a test sets them before it
    // calls serve() or lookUp().
    std::string queryReply;
    std::vector<std::string> readReply = {
        "210 rock 0c025803 CD database entry follows (until terminating `.')", "# xmcd",
        "DTITLE=The Artist / The Album", "TTITLE0=One", "TTITLE1=Two", "TTITLE2=Three", "."};

    void serve() {
        // Serves a single connection and ends on "cddb quit" or as soon as readLine gives false.
        // The accept and line waits have time limits, so a client that fails to come or falls
        // silent does not hold up the join for good.
        server = std::thread([this] {
            platform::TcpConnection c = listener.accept(10000);
            if (!c.isOpen()) return;
            // The line end is added here, so a reply of several lines carries its own "\r\n"
            // between the lines but not after the last.
            auto send = [&c](const std::string& s) { c.sendAll(s + "\r\n", 5000); };
            send("201 test CDDBP server v1 ready");
            std::string line;
            while (c.readLine(line, 5000, 1000)) {
                received.push_back(line);
                if (line.rfind("cddb hello", 0) == 0) send("200 Hello and welcome");
                else if (line.rfind("cddb query", 0) == 0) send(queryReply);
                else if (line.rfind("cddb read", 0) == 0)
                    for (const std::string& r : readReply) send(r);
                else if (line == "cddb quit") {
                    send("230 Goodbye");
                    return;
                } else send("500 Unrecognized command");
            }
        });
    }
    void TearDown() override {
        // Some tests have joined the thread already, and joining twice would throw. Leaving it
        // unjoined would end the program when the std::thread is destroyed.
        if (server.joinable()) server.join();
    }
    // Starts the server itself, so a test that uses it must not call serve() as well.
    CddbOutcome lookUp(CdInfo& info) {
        serve();
        test::RecordingJobProgress progress;
        CddbServer at{"127.0.0.1", listener.port()};
        CdToc toc = *parseCdToc(test::tocReply(kThreeTracks)).toc;
        return lookUpDiscAt(at, toc, info, progress);
    }
};

TEST_F(CddbServerFixture, ExactMatchNamesTheDisc) {
    ASSERT_TRUE(listener.isOpen());
    queryReply = "200 rock 0c025803 The Artist / The Album";
    CdInfo info = threeTrackInfo();
    EXPECT_EQ(lookUp(info), CddbOutcome::found);
    // After the join the list is complete, including the final "cddb quit", and can be read
    // without a race.
    server.join();
    EXPECT_EQ(received, (std::vector<std::string>{
                            "cddb hello undef localhost KAV 4.05",
                            "cddb query 0c025803 3 150 15150 30150 602",
                            "cddb read rock 0c025803", "cddb quit"}));
    EXPECT_EQ(info.category, "rock");
    EXPECT_EQ(info.artist, "The Artist");
    EXPECT_EQ(info.tracks[2].title, "Three");
}

TEST_F(CddbServerFixture, InexactMatchTakesTheFirstAndSkipsTheRest) {
    // The list after code 211 runs to the line with a single dot. The lookup has to read all of
    // it: a leftover match line would otherwise be taken for the answer to "cddb read".
    queryReply = "211 close matches found\r\nblues 0c025804 First / Match\r\n"
                 "rock 0c025805 Second / Match\r\nfolk 0c025806 Third / Match\r\n.";
    CdInfo info = threeTrackInfo();
    EXPECT_EQ(lookUp(info), CddbOutcome::found);
    server.join();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[2], "cddb read blues 0c025804");
    EXPECT_EQ(info.category, "blues");
}

TEST_F(CddbServerFixture, NoMatchKeepsTheDefaultTitles) {
    queryReply = "202 No match found";
    CdInfo info = threeTrackInfo();
    EXPECT_EQ(lookUp(info), CddbOutcome::noMatch);
    EXPECT_EQ(info.tracks[0].title, "Track 01");
}

TEST_F(CddbServerFixture, AReplyThatBreaksOffLeavesTheRecordAsItWas) {
    queryReply = "200 rock 0c025803 The Artist / The Album";
    // The closing "." is left out, so the client has no sign that the entry is complete.
    readReply = {"210 rock 0c025803 follows", "DTITLE=Half / Done", "TTITLE0=One"};
    CdInfo info = threeTrackInfo();
    serve();
    // The server then waits for a quit that never comes; the lookup's line wait ends it.
    test::RecordingJobProgress progress;
    int polls = 0;
    // The first 20 polls let the lookup go on; from the 21st it is asked to stop, which limits the
    // wait for the missing line.
    progress.stopAt = [&polls](int) { return ++polls > 20; };
    CdToc toc = *parseCdToc(test::tocReply(kThreeTracks)).toc;
    EXPECT_EQ(lookUpDiscAt({"127.0.0.1", listener.port()}, toc, info, progress),
              CddbOutcome::failed);
    // A title and a track name did arrive, yet neither shows, so the lines of an entry must not
    // reach the caller's record before its end is seen.
    EXPECT_EQ(info.artist, "");
    EXPECT_EQ(info.tracks[0].title, "Track 01");
    listener.close();
}

TEST(CddbLookupTest, AServerThatIsNotThereFailsQuietly) {
    platform::TcpListener gone;
    // Opening a listener yields a port that was free; it is noted before the close, after which
    // nothing listens there.
    const uint16_t port = gone.port();
    gone.close();
    test::RecordingJobProgress progress;
    CdInfo info = threeTrackInfo();
    CdToc toc = *parseCdToc(test::tocReply(kThreeTracks)).toc;
    EXPECT_EQ(lookUpDiscAt({"127.0.0.1", port}, toc, info, progress), CddbOutcome::failed);
    EXPECT_EQ(progress.headings.front(), "Connected to freedb server");
    EXPECT_EQ(progress.steps.front(), "127.0.0.1");
    // The .invalid domain is reserved and does not resolve, so this fails at the name lookup
    // instead of the connection.
    EXPECT_EQ(lookUpDiscAt({"no-such-host.invalid", port}, toc, info, progress),
              CddbOutcome::failed);
}

TEST_F(CddbServerFixture, ReadDiscReadsTheTableAndLooksItUp) {
    test::TempFolder dir("cddisc");
    // The image has one sector although the table speaks of 45000, which is enough because this
    // test rips no audio.
    const std::string drive = test::writeDisc(dir.file("disc"), kThreeTracks, 1);
    queryReply = "200 rock 0c025803 The Artist / The Album";
    serve();
    test::RecordingJobProgress progress;
    CdDiscRead r = readDisc(drive, 2, CddbServer{"127.0.0.1", listener.port()}, progress);
    EXPECT_EQ(r.result, kCdDone);
    EXPECT_EQ(r.lookup, CddbOutcome::found);
    EXPECT_EQ(r.info.drive, 2);
    EXPECT_EQ(r.info.tracks[1].title, "Two");
    // 30000 - 15000 sectors at 75 a second are 200 seconds.
    EXPECT_EQ(r.info.tracks[1].seconds, 200);
    EXPECT_EQ(progress.headings.front(), "Loading Table of Contents");
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST(CdMessagesTest, WhatTheDialogSaysAfterReading) {
    CdDiscRead r;
    EXPECT_TRUE(cdDiscMessages(r).empty()) << "a failed read says nothing more";
    r.result = kCdDone;
    // The mask 1 marks the first track as data, which brings up kNotAudioCd.
    r.info = CdInfo::fromToc(*parseCdToc(test::tocReply(kThreeTracks, 1)).toc, 0);
    r.lookup = CddbOutcome::noMatch;
    EXPECT_EQ(cdDiscMessages(r), (std::vector<std::string_view>{kNotAudioCd, kNoCddbMatch}))
        << "no server was asked";
    // With a server asked and still no match, kCddbFailed is added after the other two, so the
    // order of the messages counts.
    r.lookedUp = true;
    EXPECT_EQ(cdDiscMessages(r),
              (std::vector<std::string_view>{kNotAudioCd, kNoCddbMatch, kCddbFailed}));
    // The data flag is cleared and the lookup set to found, so no reason for a message is left,
    // though lookedUp is still true.
    r.info.tracks[0].data = false;
    r.info.tracks[0].title = "Named";
    r.lookup = CddbOutcome::found;
    EXPECT_TRUE(cdDiscMessages(r).empty());
    // 200 seconds are 3 * 60 + 20; the minutes are not padded, and below one minute they show as
    // 0.
    EXPECT_EQ(cdDurationText(200), "3:20");
    EXPECT_EQ(cdDurationText(59), "0:59");
}

} // namespace
} // namespace kav
