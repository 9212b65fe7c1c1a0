// kav-tool valid, scan and bpl dump, run as a script would run them.
#include "playback/PlaylistFile.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kav {
namespace {

namespace fs = std::filesystem;

using test::ToolRun;

// Runs kav-tool in the Berlin zone with the arguments, standard error kept apart.
ToolRun runInBerlin(const std::vector<std::string>& args) {
    // The fixed zone gives the local times in these tests the same meaning on every machine. With
    // standard error apart, the output can be compared exactly and the error lines counted.
    return test::runTool(args, {.errorsApart = true, .zone = test::kBerlinZone});
}

TEST(LibraryCommand, ValidAtALocalTime) {
    test::TempFolder dir("tool-valid");
    std::string record = dir.file("Ad.raf");
    // The expire is written day first, so this is 17 June 2024 at noon. The daysofweek value 2
    // admits Monday and refuses Tuesday, so each invalid case below fails for one reason only.
    test::writeText(record, "[scheduling]\r\nexpire=17/06/24-12:00:00\r\ndaysofweek=2\r\n");
    struct Case {
        const char* when;
        const char* out;
    } cases[] = {
        {"2024-06-17 11:59:59", "valid\n"},   // a Monday, before the expire (summer time)
        {"2024-06-17 12:00:00", "invalid\n"}, // the expire itself
        {"2024-06-10 09:00:00", "valid\n"},
        {"2024-06-11 09:00:00", "invalid\n"}, // a Tuesday
    };
    for (const Case& c : cases) {
        ToolRun r = runInBerlin({"valid", record, c.when});
        // An "invalid" answer is still a successful run: a script has to read the output, as the
        // status is 0 both ways.
        EXPECT_EQ(r.status, 0) << c.when << r.err;
        EXPECT_EQ(r.out, c.out) << c.when;
    }
}

TEST(LibraryCommand, BadArgumentsExit2WithOneLine) {
    test::TempFolder dir("tool-bad");
    std::string record = dir.file("Ad.raf");
    test::writeText(record, "");
    // Paths that don't exist end with the same status as a wrong number of arguments, so 2 covers
    // both.
    const std::vector<std::vector<std::string>> cases = {
        {"valid"},
        {"valid", record},
        {"valid", record, "2024-13-01 00:00:00"},
        {"valid", record, "2024-06-01"},
        {"valid", dir.file("missing.raf"), "2024-06-01 00:00:00"},
        {"scan"},
        {"scan", dir.file("missing")},
        {"bpl", "dump"},
        {"bpl", "show", record},
        {"bpl", "dump", dir.file("missing.bpl")},
    };
    for (const auto& args : cases) {
        ToolRun r = runInBerlin(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A file that is not an item record would read as all defaults and so seem valid at every
// moment; a date that is no day would be moved to another one.
TEST(LibraryCommand, ValidRefusesWhatIsNoRecordAndDaysThatDoNotExist) {
    test::TempFolder dir("tool-valid-bad");
    const std::string record = dir.file("Ad.raf");
    // A comment, a blank line, an indented key and spaces around the equals sign must all still
    // pass as a record.
    test::writeText(record, "; a comment\r\n[scheduling]\r\n\r\n  daysofweek = 2\r\n");
    // The length is given because the text holds NUL bytes: built from the bare literal, the
    // string would stop after 5 bytes instead of 16.
    test::writeText(dir.file("Ad.wav"), std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    test::writeText(dir.file("notes.raf"), "Big sale on Saturday\r\n");
    // Again with its length: 7 bytes of heading and line end, then NUL, 0x01 and "=". A heading in
    // brackets at the start is not enough to pass for a record.
    test::writeText(dir.file("binary.raf"), std::string("[raf]\r\n\0\x01=", 10));
    // Well-formed ini text, but with a section that doesn't belong to an item record.
    test::writeText(dir.file("settings.ini"), "[settings]\r\nautostart=true\r\n");
    struct Case {
        std::string file;
        const char* when;
        const char* err; // the start of the one line on standard error
    };
    // The first five cases pair a good time with a bad file, the rest the good record with a bad
    // time, so each error has a single cause. Normalising instead of refusing would turn
    // 2026-02-30 into 2 March and 24:00:00 into the next midnight.
    const Case cases[] = {
        {dir.file("Ad.wav"), "2024-06-10 09:00:00", "kav-tool: not an item record"},
        {dir.file("settings.ini"), "2024-06-10 09:00:00", "kav-tool: not an item record"},
        {dir.file("notes.raf"), "2024-06-10 09:00:00", "kav-tool: not an item record"},
        {dir.file("binary.raf"), "2024-06-10 09:00:00", "kav-tool: not an item record"},
        {dir.path().string(), "2024-06-10 09:00:00", "kav-tool: no record at"},
        {record, "2026-02-30 10:00:00", "kav-tool: bad time"},
        {record, "2025-02-29 10:00:00", "kav-tool: bad time"},
        {record, "2024-04-31 10:00:00", "kav-tool: bad time"},
        {record, "2024-06-00 10:00:00", "kav-tool: bad time"},
        {record, "2024-06-10 24:00:00", "kav-tool: bad time"},
    };
    for (const Case& c : cases) {
        ToolRun r = runInBerlin({"valid", c.file, c.when});
        EXPECT_EQ(r.status, 2) << c.file << " " << c.when;
        EXPECT_EQ(r.out, "") << c.file << " " << c.when;
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The record itself, on a leap day (a Thursday) and a Monday.
    EXPECT_EQ(runInBerlin({"valid", record, "2024-02-29 10:00:00"}).out, "invalid\n");
    // Two different answers show that daysofweek was really read, since a record of all defaults
    // would be valid on both days.
    EXPECT_EQ(runInBerlin({"valid", record, "2024-02-26 10:00:00"}).out, "valid\n");
}

TEST(LibraryCommand, ScanListsRecordsInEnumerationOrder) {
    test::TempFolder dir("tool-scan");
    fs::path ann = dir.path() / "Announcements";
    fs::path music = dir.path() / "Music";
    fs::create_directories(ann);
    fs::create_directories(music);
    // The same text goes into both folders with a different order in each section, so the number
    // printed, 4 or 9, shows which section scan chose for the folder.
    const char* body = "[ann]\r\norder=4\r\n[music]\r\norder=9\r\n";
    test::writeText((ann / "Open.raf").string(), body);
    // scan is given no time, so the expire lies far in the past to keep the answer the same
    // whenever the test runs.
    test::writeText((ann / "Old.raf").string(),
                    "[ann]\r\norder=2\r\n[scheduling]\r\nexpire=01/01/01\r\n");
    // Audio beside a record must not add a line of its own.
    test::writeText((ann / "Open.wav").string(), "");
    test::writeText((music / "Song.raf").string(), body);

    std::string expected;
    // The order of a directory_iterator is unspecified, so the expected text is built by walking
    // the same folder. A scan that sorted its lines could fail here.
    for (const auto& e : fs::directory_iterator(ann)) {
        std::string name = e.path().filename().string();
        if (name == "Open.raf") expected += "Open\t4\tvalid\n";
        if (name == "Old.raf") expected += "Old\t2\tinvalid\n";
    }
    ToolRun r = runInBerlin({"scan", ann.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    // A slash at the end of the folder must not change the result.
    EXPECT_EQ(runInBerlin({"scan", ann.string() + "/"}).out, expected);

    r = runInBerlin({"scan", music.string()});
    EXPECT_EQ(r.out, "Song\t9\tvalid\n");
}

TEST(LibraryCommand, BplDump) {
    test::TempFolder dir("tool-bpl");
    std::vector<PlaylistEntry> entries(3);
    entries[0].setPath("/lib/Music/Song.raf");
    entries[0].setKind(kEntryFile, kCategoryMusic);
    entries[0].durationMs = -250;
    entries[1] = makeCommandEntry(kPlayerStopText);
    entries[2].setPath("/lib/Announcements/Open.raf");
    entries[2].setKind(kEntryFile, kCategoryAnnouncement);
    entries[2].durationMs = 4000;
    // Above the signed 32-bit limit of 2147483647 but within the unsigned one. Read as signed it
    // would print as -1165606096.
    entries[2].playAt = 3'129'361'200;
    std::string file = dir.file("list.bpl");
    ASSERT_TRUE(writeBplFile(file, entries));
    // Leftover bytes too few for an entry must neither add a line nor turn the status into a
    // failure.
    test::writeText(file, test::readText(file) + "partial"); // ignored
    ToolRun r = runInBerlin({"bpl", "dump", file});
    EXPECT_EQ(r.status, 0) << r.err;
    // The columns are kind, category, duration in milliseconds, play time and path, separated by
    // tabs. The negative duration keeps its sign, and the command entry shows its text where a
    // file has its path.
    EXPECT_EQ(r.out, "0\t1\t-250\t0\t/lib/Music/Song.raf\n"
                     "14\t14\t0\t0\t-- KAV Player Will Stop at This Point\n"
                     "0\t0\t4000\t3129361200\t/lib/Announcements/Open.raf\n");
}

} // namespace
} // namespace kav
