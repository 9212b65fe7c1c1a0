// The log files listed, enabled and deleted by the View or Print Logs dialog.
#include "control/LogFiles.h"

#include "core/Clock.h"
#include "playback/Logs.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

using Names = std::vector<std::string>;

// Puts real files into a temporary folder and checks what listing and deleting make of them. The
// list gives names without their .txt ending, and those same names go back into deleteLogFiles and
// logFileOf. A virtual clock set to one day makes the log's date predictable, so a log deleted and
// written again on that day can be compared with a known header.
TEST(LogFiles, ListsTextFilesSortedWithoutCase) {
    test::TempFolder logs("logs");
    for (const char* f :
         {"System Log 2026-03-02.txt", "Music Log 2026-03-02.txt", "music Log 2026-03-01.txt",
          "Announcements Log 2026-03-02.txt", "notes.md", "archive.txt.gz", "a.b.txt", ".txt"})
        test::writeText(logs.file(f), "x");
    // A folder ending in .txt stays out of the list, and so does a bare ".txt". Just the last
    // ending is cut: a.b.txt gives "a.b".
    std::filesystem::create_directory(logs.file("folder.txt"));
    EXPECT_EQ(logFileNames(logs.path().string()),
              (Names{"a.b", "Announcements Log 2026-03-02", "music Log 2026-03-01",
                     "Music Log 2026-03-02", "System Log 2026-03-02"}));
    EXPECT_TRUE(logFileNames(logs.file("missing")).empty());
}

TEST(LogFiles, DeletedTodayStartsAgainWithAHeader) {
    test::TempFolder logs("logs");
    const std::string folder = logs.path().string();
    VirtualClock clock;
    clock.setNowMs(test::localMomentOf(2026, 3, 2, 9) * 1000);
    writeLog(folder, clock, kSystemLog, "one");
    writeLog(folder, clock, kMusicLog, "track");
    const Names before = logFileNames(folder);
    ASSERT_EQ(before.size(), 2u);
    const Names chosen = {before[1]}; // the System Log
    EXPECT_EQ(deleteLogFiles(folder, chosen), 1);
    EXPECT_EQ(logFileNames(folder), (Names{before[0]}));
    // The name is still in chosen but its file has gone, so it isn't counted.
    EXPECT_EQ(deleteLogFiles(folder, chosen), 0);

    writeLog(folder, clock, kSystemLog, "two");
    const std::string text = test::readText(logFileOf(folder, before[1]));
    // rfind from position 0 can match only at the very start, so 0 means the text opens with the
    // header.
    EXPECT_EQ(text.rfind("System Log for 2026-03-02\r\nCreated by KAV Ambiora\r\n", 0), 0u);
    EXPECT_EQ(text.find("one"), std::string::npos);
}

TEST(LogFiles, ButtonsFollowTheSelection) {
    for (int n : {0, 1, 2}) {
        const LogButtons b = logButtons(n);
        EXPECT_EQ(b.view, n == 1);
        EXPECT_EQ(b.print, n == 1);
        EXPECT_EQ(b.remove, n >= 1);
    }
}

} // namespace
} // namespace kav
