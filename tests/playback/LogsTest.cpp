/*
 * Checks the text logs by reading back the files they leave on disk. The fixture pins the zone to
 * UTC, the clock to a fixed morning and the folder to a temporary one, so file names, headers and
 * time stamps can be compared byte for byte. Lines go in through free functions or a LogWriter,
 * both of which take their time from the virtual clock.
 */
#include "playback/LogWriter.h"
#include "playback/Logs.h"

#include "core/Clock.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kav {
namespace {

using test::readText;
using test::ScopedZone;

// 2006-12-25 04:00:00 UTC in ms.
constexpr int64_t kChristmas4am = 1167019200'000;

class LogsTest : public ::testing::Test {
protected:
    ScopedZone zone_{"UTC0"};
    test::TempFolder folder_{"logs"};
    VirtualClock clock_{kChristmas4am};
    // Initialised from folder_, so it must stay declared after it: members are built in
    // declaration order.
    std::string logs_ = folder_.path().string();
};

TEST_F(LogsTest, FirstLineOfTheDayCreatesTheFileWithItsHeader) {
    EXPECT_TRUE(writeSystemLog(logs_, clock_, "", "Initiate Daily Player Restart"));
    const std::string path = logs_ + "/System Log 2006-12-25.txt";
    EXPECT_EQ(logFilePath(logs_, kSystemLog, clock_.now()), path);
    // Each entry brings its line break in front instead of behind, so the first one leaves a blank
    // line under the header and the file ends with the last text.
    EXPECT_EQ(readText(path), "System Log for 2006-12-25\r\nCreated by KAV Ambiora\r\n"
                              "\r\n2006-12-25, 04:00:00, Initiate Daily Player Restart");

    // 04:00:00 plus 61 s gives the 04:01:01 below. The second line finds the file in place and
    // must not repeat the header.
    clock_.advanceMs(61'000);
    EXPECT_TRUE(writeLog(logs_, clock_, kMusicLog, "Track One"));
    EXPECT_TRUE(writeLog(logs_, clock_, kMusicLog, "Track Two"));
    EXPECT_EQ(readText(logs_ + "/Music Log 2006-12-25.txt"),
              "Music Log for 2006-12-25\r\nCreated by KAV Ambiora\r\n"
              "\r\n2006-12-25, 04:01:01, Track One\r\n2006-12-25, 04:01:01, Track Two");
}

TEST_F(LogsTest, LinesEitherSideOfMidnightGoToTheirOwnDays) {
    clock_.setNowMs(kChristmas4am + (20 * 3600 - 1) * 1000LL); // 23:59:59
    // One writer serves both days, so the file has to be chosen anew for each line, not once when
    // the writer is built.
    LogWriter writer(logs_, clock_);
    writer.announcements("Closing Soon");
    clock_.advanceMs(1000);
    writer.announcements("Good Morning");
    EXPECT_EQ(readText(logs_ + "/Announcements Log 2006-12-25.txt"),
              "Announcements Log for 2006-12-25\r\nCreated by KAV Ambiora\r\n"
              "\r\n2006-12-25, 23:59:59, Closing Soon");
    EXPECT_EQ(readText(logs_ + "/Announcements Log 2006-12-26.txt"),
              "Announcements Log for 2006-12-26\r\nCreated by KAV Ambiora\r\n"
              "\r\n2006-12-26, 00:00:00, Good Morning");
}

TEST_F(LogsTest, TheDayIsTheLocalDayOfTheProcessZone) {
    // Replaces the fixture's UTC for this test; the file name and the time stamp must both move on
    // to the 26th.
    ScopedZone berlin(test::kBerlinZone);
    clock_.setNowMs(kChristmas4am + (19 * 3600 + 30 * 60) * 1000LL); // 23:30 UTC, 00:30 CET
    LogWriter(logs_, clock_).systemLog("KAV Ambiora Run");
    EXPECT_EQ(readText(logs_ + "/System Log 2006-12-26.txt"),
              "System Log for 2006-12-26\r\nCreated by KAV Ambiora\r\n"
              "\r\n2006-12-26, 00:30:00, KAV Ambiora Run");
}

TEST_F(LogsTest, SystemLogTextIsCutAt259CharactersPrefixIncluded) {
    const std::string text(300, 'x');
    LogWriter(logs_, clock_).system("Music start: ", text);
    const std::string all = readText(logs_ + "/System Log 2006-12-25.txt");
    // The prefix takes 13 of the 259 characters, which leaves 246 of the 300 x's.
    const std::string expected = "Music start: " + std::string(259 - 13, 'x');
    ASSERT_GE(all.size(), expected.size());
    // Two more characters than the text are compared: the separator proves that the text starts at
    // its prefix, which a longer, uncut text would push further forward.
    EXPECT_EQ(all.substr(all.size() - expected.size() - 2), ", " + expected);
}

TEST_F(LogsTest, DeletedFileIsCreatedAgainWithANewHeader) {
    LogWriter writer(logs_, clock_);
    writer.systemLog("one");
    const std::string path = logs_ + "/System Log 2006-12-25.txt";
    std::filesystem::remove(path);
    // The same writer carries on, so it cannot go by a remembered header or an open file; it has
    // to notice that the file is gone.
    writer.systemLog("two");
    EXPECT_EQ(readText(path), "System Log for 2006-12-25\r\nCreated by KAV Ambiora\r\n"
                              "\r\n2006-12-25, 04:00:00, two");
}

TEST_F(LogsTest, MissingFolderDropsTheLine) {
    EXPECT_FALSE(writeLog(logs_ + "/gone", clock_, kSystemLog, "lost"));
    EXPECT_FALSE(std::filesystem::exists(logs_ + "/gone"));
}

// Writers in several processes meet on one file: every line arrives whole, the header once.
TEST_F(LogsTest, WritersInSeveralProcessesLoseNoLine) {
    constexpr int kProcesses = 4;
    constexpr int kLines = 200;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // The children inherit the path and a copy of the clock that stays put, so all their lines
        // carry one time stamp and aim at one file.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kLines; ++i) {
                // The write stands left of && so that it is still made after an earlier one has
                // failed.
                ok = writeSystemLog(logs_, clock_, "writer " + std::to_string(p) + " line ",
                                    std::to_string(i)) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string all = readText(logs_ + "/System Log 2006-12-25.txt");
    const std::string header = "System Log for 2006-12-25\r\nCreated by KAV Ambiora\r\n";
    ASSERT_EQ(all.substr(0, header.size()), header);
    // A second header would mean that two processes had both taken the file for new.
    EXPECT_EQ(all.find("Created by", header.size()), std::string::npos);
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kLines; ++i) {
            const std::string line = "\r\n2006-12-25, 04:00:00, writer " + std::to_string(p) +
                                     " line " + std::to_string(i);
            // Followed by the next line or the end: the line is whole.
            const size_t at = all.find(line + "\r\n");
            const bool last = all.size() >= line.size() &&
                              all.compare(all.size() - line.size(), line.size(), line) == 0;
            EXPECT_TRUE(at != std::string::npos || last) << "writer " << p << " line " << i;
        }
    }
}

} // namespace
} // namespace kav
