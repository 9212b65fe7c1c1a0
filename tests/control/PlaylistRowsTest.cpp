// The playlist view's rows kept across refreshes, its summary and the play length text.
#include "control/PlaylistRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

using Texts = std::vector<std::string>;

// Compares the names a view shows with the current playlist and gets back the rows to remove and
// the entries to append. Matching runs from the top in order, and from the first entry without a
// matching row the rest of the playlist is appended. The entries are music records whose display
// name is the bare file name, so the table can be written in plain names.
std::vector<PlaylistEntry> entries(const Texts& names) {
    std::vector<PlaylistEntry> out;
    for (const std::string& n : names)
        out.push_back(makeItemEntry(kCategoryMusic, "/lib/Music/" + n + ".raf", 0));
    return out;
}

TEST(PlaylistRows, KeepMatchingRowsDeleteOthersAppendTheRest) {
    struct Case {
        const char* what;
        Texts rows;
        Texts now;
        std::vector<int> removed;
        Texts appended;
    };
    // Removed rows are numbered as they stood before any removal. For the insertion, A keeps row
    // 0, X matches neither B nor C, so rows 1 and 2 go and both names are appended again after X.
    // With A twice, the remaining A matches row 0 and B skips row 1, which is removed.
    const std::vector<Case> cases = {
        {"appended only", {"A", "B"}, {"A", "B", "C", "D"}, {}, {"C", "D"}},
        {"head popped", {"A", "B", "C"}, {"B", "C"}, {0}, {}},
        {"inserted in the middle", {"A", "B", "C"}, {"A", "X", "B", "C"}, {1, 2}, {"X", "B", "C"}},
        {"cleared", {"A", "B"}, {}, {0, 1}, {}},
        {"from nothing", {}, {"A"}, {}, {"A"}},
        {"case counts", {"a"}, {"A"}, {0}, {"A"}},
        {"same name twice, first removed", {"A", "A", "B"}, {"A", "B"}, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlaylistEntry> list = entries(c.now);
        const PlaylistRowUpdate u = playlistRowUpdate(c.rows, list);
        EXPECT_EQ(u.removed, c.removed);
        Texts appended;
        for (const PlaylistEntry& e : u.appended) appended.push_back(e.displayName());
        EXPECT_EQ(appended, c.appended);
    }
}

TEST(PlaylistRows, CommandRowsMatchTheirText) {
    const std::vector<PlaylistEntry> list = {makeCommandEntry(kPlayerStopText)};
    const Texts rows = {std::string(kPlayerStopText)};
    const PlaylistRowUpdate u = playlistRowUpdate(rows, list);
    EXPECT_TRUE(u.removed.empty());
    EXPECT_TRUE(u.appended.empty());
}

TEST(PlaylistRows, SummaryAndLengthTexts) {
    // An empty list gives an empty text even if a play time is passed.
    EXPECT_EQ(playlistSummaryText(0, 5000), "");
    // 125,900 ms is 125 whole seconds, shown as 02:05: the summary drops the fraction.
    EXPECT_EQ(playlistSummaryText(3, 125'900),
              "Number of tracks in list: 3 / Total play time: 02:05 ");
    // 6,000 seconds stay 100 minutes, since minutes are not carried into hours.
    EXPECT_EQ(playlistSummaryText(1, 6'000'000),
              "Number of tracks in list: 1 / Total play time: 100:00 ");
    EXPECT_EQ(playLengthText(0), "0:00");
    EXPECT_EQ(playLengthText(59'499), "0:59");
    // Unlike the summary, this text rounds to the nearest second: 59,499 ms stays 0:59, while
    // 59,500 ms becomes 60 seconds and carries into 1:00.
    EXPECT_EQ(playLengthText(59'500), "1:00");
    EXPECT_EQ(playLengthText(754'000), "12:34");
    // A negative length is shown as zero.
    EXPECT_EQ(playLengthText(-300), "0:00");
}

} // namespace
} // namespace kav
