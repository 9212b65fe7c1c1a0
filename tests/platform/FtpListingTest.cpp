/*
 * Checks how text from an FTP server becomes entries, and which names count as plain file names. A
 * table runs single lines through parseFtpListLine() with a fixed present moment, so the expected
 * times do not depend on the day of the run. A second test feeds a whole reply to
 * parseFtpListing(), where lines that are no entry drop out. The last one covers isPlainFileName()
 * on its own.
 */
#include "platform/FtpListing.h"

#include <gtest/gtest.h>

namespace kav::platform {
namespace {

// Lines without a year are dated against this moment: Jan 05 becomes 2027, eight days back, while
// Dec 31 would lie ahead and so becomes 2026.
constexpr int64_t kNow = 1'799'798'400; // 2027-01-13 00:00:00 UTC

TEST(FtpListing, LinesOfBothServerForms) {
    struct Case {
        const char* line;
        bool parsed;
        const char* name;
        bool folder;
        // A DOS-style folder line has <DIR> in place of a size and yields -1; a Unix-style one
        // keeps the number it lists, such as 4096.
        int64_t size;
        int64_t time;
    };
    const Case cases[] = {
        {"-rw-r--r--    1 0        0            5 Jan 05 04:45 a.txt", true, "a.txt", false, 5,
         1'799'124'300},
        // A date later than tomorrow without a year is last year's.
        {"-rw-r--r--    1 0        0            5 Dec 31 23:59 b", true, "b", false, 5,
         1'798'761'540},
        {"drwxr-xr-x    2 0        0         4096 Mar 01  2020 music", true, "music", true, 4096,
         1'583'020'800},
        {"-rw-r--r--    1 ftp ftp   7 Jan 05 04:45 name with  spaces\r", true, "name with  spaces",
         false, 7, 1'799'124'300},
        // No group column.
        {"-rw-r--r--   1 owner 12 Jan 05 04:45 c.mp3", true, "c.mp3", false, 12, 1'799'124'300},
        {"lrwxrwxrwx    1 0  0  3 Jan 05 04:45 link -> target", true, "link", false, 3,
         1'799'124'300},
        {"01-05-27  04:46PM                 6 win.txt", true, "win.txt", false, 6, 1'799'167'560},
        {"01-05-2027  12:05AM       <DIR>          Folder", true, "Folder", true, -1,
         1'799'107'500},
        {"total 12", false, "", false, 0, 0},
        {"", false, "", false, 0, 0},
        {"-rw-r--r--    1 0 0 5 Foo 05 04:45 a.txt", false, "", false, 0, 0},
        {"-rw-r--r--    1 0 0 5 Jan 32 04:45 a.txt", false, "", false, 0, 0},
        {"-rw-r--r--    1 0 0 5 Jan 05 25:45 a.txt", false, "", false, 0, 0},
        {"-rw-r--r--    1 0 0 5 Jan 05 04:45", false, "", false, 0, 0},
        {"13-05-27  04:46PM  6 bad-month", false, "", false, 0, 0},
        {"01-05-1013  04:46PM  6 too-early", false, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto e = parseFtpListLine(c.line, kNow);
        // Fatal on purpose: the lines below dereference e, and c.parsed must agree before they
        // may.
        ASSERT_EQ(bool(e), c.parsed);
        // Rows that must be refused stop here, so their name, size and time columns are mere
        // fillers.
        if (!e) continue;
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->folder, c.folder);
        EXPECT_EQ(e->size, c.size);
        EXPECT_EQ(e->time, c.time);
    }
}

TEST(FtpListing, AWholeReplySkipsWhatIsNoEntry) {
    // Mixes CRLF, a bare LF and a last line with no ending; the total, blank and garbage lines are
    // passed over without ending the parse.
    auto entries = parseFtpListing("total 8\r\n-rw-r--r-- 1 0 0 5 Jan 05 04:45 a\r\n\r\ngarbage\n"
                                   "-rw-r--r-- 1 0 0 6 Jan 05 04:45 b",
                                   kNow);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[1].name, "b");
}

TEST(FtpListing, PlainFileNames) {
    // Dots are fine inside a name or at its start; only the whole names "." and ".." are refused
    // below.
    for (const char* ok : {"a.mp3", "index.kav", ".hidden", "x y", "a..b"})
        EXPECT_TRUE(isPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "a\nb", "a\x7f"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    // The limit is 255 bytes, the longest file name that common Linux file systems take.
    EXPECT_FALSE(isPlainFileName(std::string(256, 'a')));
    EXPECT_TRUE(isPlainFileName(std::string(255, 'a')));
}

} // namespace
} // namespace kav::platform
