// The software version check: the reply's reading, the decision, and the checks against a
// small HTTP server on loopback with a recording view.
#include "control/VersionCheck.h"
#include "core/ManualDispatcher.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/control/TinyHttpServer.h"
#include "tests/core/Eventually.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Follows the version check from the reply's text to the question on the screen. versionNumber()
// and parseVersionReply() read the text, decideVersion() chooses between an offer, "up to date"
// and nothing, and VersionCheck fetches the reply, asks through the view and keeps its state in
// the registry branch. The fixture gives it a local server, a recording view and a clock that
// moves only when a test moves it.
TEST(VersionReply, NumbersAndReplies) {
    // The leading number is taken times 100 and cut, not rounded. It is read as a decimal
    // fraction, so "4.1" and "4.10" are the same 409. Text that does not begin with a number gives
    // 0, and a number too large for an int ends at its maximum.
    struct Case {
        const char* text;
        int number;
    };
    // 4.05 × 100 is 404.99999... in binary: the running release is 404.
    for (const Case& c : std::initializer_list<Case>{{"4.05", 404},
                                                     {"4.10", 409},
                                                     {"4.1", 409},
                                                     {"4.50", 450},
                                                     {"0.99", 98},
                                                     {"12", 1200},
                                                     {"4.50&info=x", 450},
                                                     {"", 0},
                                                     {"x4.10", 0},
                                                     {".5", 50},
                                                     {"99999999999", 2147483647}})
        EXPECT_EQ(versionNumber(c.text), c.number) << c.text;

    // The keys may follow other text. A value ends at the next "&" or at the line's end, so the
    // address loses its "&b".
    auto r = parseVersionReply("HTTP junk\nversion=4.10&info=https://Example.ORG/New?a=1&b\r\n");
    EXPECT_EQ(r.version, 409);
    EXPECT_EQ(r.info, "https://Example.ORG/New?a=1");
    EXPECT_EQ(parseVersionReply("version=4.10\ninfo=http://x/y\n").info, "http://x/y");
    for (const char* unsafe : {"info=file:///etc/passwd", "info=javascript:alert(1)",
                               "info=HTTP:/x", "info=http://", "info= http://x"})
        EXPECT_FALSE(parseVersionReply(unsafe).info) << unsafe;
    EXPECT_TRUE(parseVersionReply("info=HTTP://x").info);
    // Only the first 511 bytes count.
    EXPECT_FALSE(parseVersionReply(std::string(511, ' ') + "version=9.00").version);
    // 502 spaces and the 9 characters of "version=9" make exactly 511, so the digit is the last
    // byte that counts.
    EXPECT_EQ(parseVersionReply(std::string(502, ' ') + "version=9").version, 900);
}

TEST(VersionReply, Decisions) {
    using Kind = VersionDecision::Kind;
    struct Case {
        const char* reply;
        bool quiet;
        int last;
        Kind kind;
    };
    // A check by hand also reports that the version is current; a quiet one speaks up only for a
    // version above the last one told. A version below the running release gives nothing even by
    // hand.
    const Case cases[] = {
        {"version=4.10", false, 404, Kind::offer},
        {"version=4.05", false, 404, Kind::upToDate},
        {"version=4.05", true, 404, Kind::nothing},
        {"version=4.10", true, 409, Kind::nothing}, // told already
        {"version=4.20", true, 409, Kind::offer},
        {"version=4.10", true, 99, Kind::nothing}, // a broken stored value
        {"version=0.50", false, 404, Kind::nothing},
        {"no version here", false, 404, Kind::nothing},
        {"version=", false, 404, Kind::nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideVersion(c.reply, c.quiet, c.last).kind, c.kind)
            << c.reply << " quiet " << c.quiet;
}

// Holds what a check needs. `checker` is declared after the server, clock, dispatcher and view it
// works with, so it is destroyed before them.
class VersionCheckTest : public ::testing::Test {
protected:
    // The registry branch is a file in the temporary folder, and each test starts with nothing
    // stored.
    VersionCheckTest() { where.branch.file = folder.file("registry/KAV.ini"); }
    // In the foreground the whole check runs inside the call, and results can be read right after
    // it. Each call replaces the checker, so a reference from an earlier call is no longer valid,
    // and what carries over is only what the registry branch holds.
    VersionCheck& check(bool foreground = true) {
        checker = std::make_unique<VersionCheck>(clock, dispatcher, view, foreground);
        checker->setDecisionHandler([this](const VersionDecision& d) { decisions.push_back(d); });
        return *checker;
    }
    // -1 means that the value is not stored.
    int reg(std::string_view name) { return regGetInt(where.branch, "Settings", name, -1); }

    test::TempFolder folder{"version"};
    test::TinyHttpServer server;
    VirtualClock clock{1'799'000'000'000};
    ManualDispatcher dispatcher{clock};
    test::RecordingView view;
    VersionCheck::Where where{{}, server.address("/Versions/KAV.txt")};
    std::unique_ptr<VersionCheck> checker;
    std::vector<VersionDecision> decisions;
};

TEST_F(VersionCheckTest, ANewerVersionIsOfferedAndOnYesNotAgainQuietly) {
    server.answer(200, "version=4.10&info=http://127.0.0.1/News.html");
    view.answer = Question::Answer::yes;
    ASSERT_TRUE(check().checkForUpdate(where, false));
    // The address keeps its case.
    EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /Versions/KAV.txt HTTP/1.1"});
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].title, "Update Version Available");
    EXPECT_EQ(view.questions[0].buttons, Question::Buttons::yesNoCancel);
    EXPECT_EQ(view.pages, std::vector<std::string>{"http://127.0.0.1/News.html"});
    // Yes stores the offered version, which is what silences the quiet check below: 409 is not
    // above 409.
    EXPECT_EQ(reg(kLastCheckVersion), 409);
    checker->checkForUpdate(where, true);
    EXPECT_EQ(view.questions.size(), 1u);
}

TEST_F(VersionCheckTest, NoStoresNothingSoAQuietCheckAsksAgain) {
    server.answer(200, "version=4.10&info=http://127.0.0.1/News.html");
    view.answer = Question::Answer::no;
    check().checkForUpdate(where, true);
    // A new checker remembers nothing, so the second question shows that "no" left no trace in the
    // registry.
    check().checkForUpdate(where, true);
    EXPECT_EQ(view.questions.size(), 2u);
    EXPECT_TRUE(view.pages.empty());
    EXPECT_EQ(reg(kLastCheckVersion), -1);
}

TEST_F(VersionCheckTest, RepliesThatOfferNothing) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        size_t questions;
        const char* title;
    };
    // The error replies carry a higher version in the body, so it must be the status that turns
    // them down.
    const Case cases[] = {
        {"same version, manual", 200, "version=4.05", 1, "Version Current"},
        {"malformed", 200, "versoin=9.99", 0, ""},
        {"not found", 404, "version=9.99&info=http://x/", 0, ""},
        {"server error", 500, "version=9.99", 0, ""},
        {"beyond 511 bytes", 200, std::string(2000, 'x').replace(1500, 12, "version=9.99"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view is shared by all cases, so questions of the case before must go first.
        view.questions.clear();
        server.answer(c.status, c.body);
        check().checkForUpdate(where, false);
        ASSERT_EQ(view.questions.size(), c.questions);
        if (c.questions) EXPECT_EQ(view.questions[0].title, c.title);
    }
}

TEST_F(VersionCheckTest, AnAnswerWithAnAddressThatIsNotAWebPageOpensNothing) {
    server.answer(200, "version=5.00&info=file:///etc/passwd");
    view.answer = Question::Answer::yes;
    check().checkForUpdate(where, false);
    // The version is still offered; without a usable address "yes" opens no page and stores no
    // version.
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_TRUE(view.pages.empty());
    EXPECT_EQ(reg(kLastCheckVersion), -1);
}

TEST_F(VersionCheckTest, TheQuietCheckWaitsNinetyDaysFromTheFirstShow) {
    server.answer(200, "version=4.05");
    VersionCheck& c = check();
    // With no date stored the first call only notes the time and asks nobody.
    EXPECT_FALSE(c.autoUpdateCheck(where));
    EXPECT_EQ(reg(kVersionCheckDate), clock.now());
    const int64_t first = clock.now();
    // Exactly 90 days is still too early; one second more is needed. The LL keeps the 7776000000
    // ms from overflowing an int.
    clock.advanceMs(90 * 86400 * 1000LL);
    EXPECT_FALSE(c.autoUpdateCheck(where));
    EXPECT_TRUE(server.requests().empty());
    clock.advanceMs(1000);
    EXPECT_TRUE(c.autoUpdateCheck(where));
    EXPECT_EQ(server.requests().size(), 1u);
    // The date moves to this check, so the next wait counts from here.
    EXPECT_EQ(reg(kVersionCheckDate), first + 90 * 86400 + 1);
    EXPECT_TRUE(view.questions.empty()); // quiet: the same version says nothing
    // Nothing configured: nothing stored, nothing asked.
    where.address.clear();
    where.branch.file = folder.file("other/KAV.ini");
    // Must return before the date is written, or the wait would begin without an address to ask.
    EXPECT_FALSE(c.autoUpdateCheck(where));
    EXPECT_EQ(reg(kVersionCheckDate), -1);
}

TEST_F(VersionCheckTest, InTheBackgroundTheAnswerComesOnTheDispatchersThread) {
    server.answer(200, "version=4.05");
    VersionCheck& c = check(false);
    ASSERT_TRUE(c.checkForUpdate(where, false));
    // The request runs beside the test, and its answer waits in the dispatcher until someone runs
    // it, so every poll has to do that.
    ASSERT_TRUE(test::eventually([&] {
        dispatcher.runPending();
        return !decisions.empty();
    }));
    EXPECT_EQ(decisions[0].kind, VersionDecision::Kind::upToDate);
    EXPECT_EQ(view.questions.size(), 1u);
}

TEST_F(VersionCheckTest, NoServerEndsTheCheckSilently) {
    where.address = "http://127.0.0.1:1/versions/KAV.txt";
    // Nothing is expected to listen on port 1. The failed connection gives no question and does
    // not reach the decision handler either.
    check().checkForUpdate(where, false);
    EXPECT_TRUE(view.questions.empty());
    EXPECT_TRUE(decisions.empty());
}

} // namespace
} // namespace kav
