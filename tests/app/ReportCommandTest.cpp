// kav-tool report over play histories written for two days: the counts, times heard, zone
// pairs, offsets and missed plays match the rows, in text and CSV.
#include "playback/PlayHistory.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// The day is a day of March 2026. utcMs(3, 9, 0, 0) adds 86400 + 32400 s to the base and gives
// 1772528400000. The LL suffix keeps the product with 1000 in 64 bits.
int64_t utcMs(int day, int hour, int minute, int second, int ms = 0) {
    // 2026-03-02 00:00:00 UTC is 1772409600.
    return (1772409600LL + (day - 2) * 86400 + hour * 3600 + minute * 60 + second) * 1000 + ms;
}

TEST(ReportCommand, SummarisesEachAnnouncementOverADayOrARange) {
    // The same zone is passed to each tool run below, so the test and the tool agree on where a
    // day begins.
    test::ScopedZone utc("UTC0");
    test::TempFolder root("report");
    // The tool inherits this variable from the test process, so it must be set before the first
    // run and hold until the last.
    test::ScopedEnv appData("KAV_COMMON_APPDATA", root.path().string().c_str());
    const std::string logs = root.path().string() + "/Orlenfeld/KAV/Logs";
    std::filesystem::create_directories(logs);
    // The units differ: audibleMs and playedMs are milliseconds, scheduled is seconds. An
    // audibleMs of 0 marks a play that was never heard, a scheduled of 0 one without an exact
    // time.
    auto add = [&](std::string item, std::string kind, int pair, int64_t audibleMs,
                   Moment scheduled, int64_t playedMs, std::string end, std::string reason = {}) {
        PlayRow r{std::move(item), std::move(kind),  pair, pair, audibleMs, scheduled, playedMs,
                  std::move(end),  std::move(reason)};
        // A row is filed under the day it was heard. A missed play has no such time, so its
        // scheduled time decides: the 13:00 row still lands on day 2 instead of in 1970.
        const Moment day = (audibleMs > 0 ? audibleMs : scheduled * 1000) / 1000;
        // A fatal failure leaves only this lambda; the test itself goes on to the next row.
        ASSERT_TRUE(appendPlayRow(logs, day, r));
    };
    // Day 2: "Noon" at its exact time in two pairs, 300 ms and 100 ms late, then missed once.
    add("Noon", "announcement", 1, utcMs(2, 12, 0, 0, 300), utcMs(2, 12, 0, 0) / 1000, 2000,
        "complete");
    add("Noon", "announcement", 2, utcMs(2, 12, 0, 0, 100), utcMs(2, 12, 0, 0) / 1000, 2000,
        "complete");
    add("Noon", "announcement", 1, 0, utcMs(2, 13, 0, 0) / 1000, 0, "failed", "missing record");
    add("Sale", "announcement", 1, utcMs(2, 10, 0, 0), 0, 1500, "cut");
    // Music must not show up: neither report below has a line for Song.
    add("Song", "music", 1, utcMs(2, 10, 1, 0), 0, 180000, "complete");
    // Day 3: "Sale" once more.
    add("Sale", "announcement", 1, utcMs(3, 9, 0, 0), 0, 3000, "complete");

    const test::ToolRun day = test::runTool({"report", "2026-03-02"}, {.zone = "UTC0"});
    ASSERT_EQ(day.status, 0) << day.out;
    // Noon was heard for 2000 + 2000 ms. Its offsets of 300 and 100 ms have the median 200. The
    // missed row counts neither as a play nor as an exact time, and Sale, without a scheduled
    // time, gets no line for exact times.
    EXPECT_EQ(day.out, "Noon\n"
                       "  plays 2, heard 4.000 s, zone pairs 1 2\n"
                       "  exact times 2: median offset 200 ms, worst 300 ms\n"
                       "  missed 1: missing record 1\n"
                       "Sale\n"
                       "  plays 1, heard 1.500 s, zone pairs 1\n");

    // The range starts on a day without rows, which is no error, and includes its last day: Sale
    // adds 1500 and 3000 ms to 4.500 s.
    const test::ToolRun range =
        test::runTool({"report", "2026-03-01..2026-03-03", "--format", "csv"}, {.zone = "UTC0"});
    ASSERT_EQ(range.status, 0) << range.out;
    EXPECT_EQ(range.out,
              "item,plays,audible seconds,zone pairs,timed plays,median offset ms,worst offset "
              "ms,missed,missed reasons\n"
              "Noon,2,4.000,1 2,2,200,300,1,missing record 1\n"
              "Sale,2,4.500,1,0,0,0,0,\n");

    // A valid day without rows gives a message, not an empty report.
    EXPECT_EQ(test::runTool({"report", "2026-03-04"}, {.zone = "UTC0"}).out,
              "No announcements in the play history.\n");
    // The first element spells out its type because the type of the whole list is deduced from it.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"report"},
                                                {"report", "2026-02-30"},
                                                {"report", "2026-03-03..2026-03-01"},
                                                {"report", "2026-03-02", "--format", "xml"},
                                                {"report", "2026-03-02", "extra"}})
        EXPECT_EQ(test::runTool(bad, {.zone = "UTC0"}).status, 2) << bad.back();
}

} // namespace
} // namespace kav
