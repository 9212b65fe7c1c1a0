/*
 * Runs kav-tool's ini set and ini get as a script would and checks both sides of each conversion:
 * iniGetRaw shows the text that set left in the file, and the output of get shows the value read
 * back from it. Every test works in a temporary folder of its own, and the settings file does not
 * exist until a set, or the test itself, writes it. That lets the tests of refused input prove
 * that nothing was written by checking that there is still no file. Exit status 0 means done, 1
 * that the file could not be read or written as asked, and 2 that the arguments were refused.
 */
#include "core/Ini.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kav::test {
namespace {

TEST(IniCommand, SetWritesTheTextFormAndGetPrintsTheMemoryForm) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("settings.ini");
    struct Case {
        const char* type;
        const char* value;    // as given to set and printed by get
        const char* fileText; // as the file holds it
    };
    // Text and memory forms differ for the last four types: 86400 seconds is 24:00:00, 1500 ms is
    // 0:00:01.500, -127 has the special text --dB, and date 0 is stored as empty text.
    const Case cases[] = {
        {"string", "C:/Music dir", "C:/Music dir"},
        {"int", "-3", "-3"},
        {"bool", "true", "true"},
        {"bool", "false", "false"},
        {"time", "86400", "24:00:00"},
        {"db", "-127", "--dB"},
        {"db", "-6", "-6dB"},
        {"ms", "1500", "0:00:01.500"},
        {"date", "0", ""},
    };
    for (const Case& c : cases) {
        ToolRun set = runTool({"ini", "set", file, "settings", "key", c.type, c.value});
        ASSERT_EQ(set.status, 0) << c.type << " " << set.out;
        EXPECT_EQ(iniGetRaw(file, "settings", "key"), c.fileText) << c.type;
        // Section and key are asked for in capitals though set wrote them in small letters: names
        // match without regard to case.
        ToolRun get = runTool({"ini", "get", file, "SETTINGS", "KEY", c.type});
        EXPECT_EQ(get.status, 0);
        EXPECT_EQ(get.out, std::string(c.value) + "\n") << c.type;
    }
    // A date round-trips through its local-time text.
    ASSERT_EQ(runTool({"ini", "set", file, "scheduling", "commence", "date", "1700000040"}).status,
              0);
    // No zone is given to either run, so only the round trip is checked and not the text in the
    // file.
    EXPECT_EQ(runTool({"ini", "get", file, "scheduling", "commence", "date"}).out, "1700000040\n");
}

TEST(IniCommand, GetGivesTheDefaultForAMissingKeyAndReadsHandEditedText) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("settings.ini");
    std::ofstream(file, std::ios::binary) << "[settings]\r\nautostart=TRUE\r\nextmusiclev=+6dB\r\n"
                                             "daypart0start=7:5\r\n";
    // The default of true is passed on purpose: false can then only come from the file's text.
    // TRUE in capitals does not count as true, and a key that is present does not fall back to the
    // default.
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "autostart", "bool", "true"}).out,
              "false\n");
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "extmusiclev", "db"}).out, "6\n");
    // Single digits are read as they stand: 7 * 3600 + 5 * 60 = 25500.
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "daypart0start", "time"}).out, "25500\n");
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "none", "time", "86400"}).out, "86400\n");
    // With no default given, a missing string prints as an empty line.
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "none", "string"}).out, "\n");
}

TEST(IniCommand, GetOfAMissingFileFailsOnStandardError) {
    TempFolder dir("inicmd");
    // The default of 7 stands in for a missing key, not for a missing file; get fails here and
    // does not create the file either.
    ToolRun run = runTool({"ini", "get", dir.file("missing.ini"), "s", "k", "int", "7"},
                          {.errorsApart = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kav-tool: no file at " + dir.file("missing.ini") + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.ini")));
}

// set takes each value also in the form the files hold it; the file then holds that
// form and get prints the memory form.
TEST(IniCommand, SetTakesTheFormsTheFilesHold) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("Ad.raf");
    struct Case {
        const char* type;
        const char* value;    // given to set
        const char* fileText; // as the file then holds it
        const char* got;      // as get prints it
    };
    // Short forms are filled out on writing: 7:05 becomes 07:05:00, and a four-digit year is cut
    // to two with midnight added. The YY dates count every month as 31 days: 25/12 at 10:00 is 11
    // * 31 + 24 = 365 days and 10 hours, 31572000 seconds, plus 2; 29/02 is 59 days, 5097600, plus
    // 2.
    const Case cases[] = {
        {"time", "21:02:00", "21:02:00", "75720"},
        {"time", "24:00:00", "24:00:00", "86400"},
        {"time", "7:05", "07:05:00", "25500"},
        {"ms", "0:00:02.500", "0:00:02.500", "2500"},
        {"ms", "-0:00:01.000", "-0:00:01.000", "-1000"},
        {"ms", "1:02:03.004", "1:02:03.004", "3723004"},
        {"ms", "2.5", "0:00:02.500", "2500"},
        {"db", "-6dB", "-6dB", "-6"},
        {"db", "--dB", "--dB", "-127"},
        {"date", "25/12/YY-10:00:00", "25/12/YY-10:00:00", "31572002"},
        {"date", "29/02/YY-00:00:00", "29/02/YY-00:00:00", "5097602"},
        {"date", "18/12/26-00:00:00", "18/12/26-00:00:00", "1797552000"},
        {"date", "18/12/2026", "18/12/26-00:00:00", "1797552000"},
        {"date", "29/02/28-23:59:59", "29/02/28-23:59:59", "1835481599"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        // Set and get both run in UTC, since the expected seconds of the dates with a year hold
        // only for a fixed zone.
        ToolRun set =
            runTool({"ini", "set", file, "raf", "key", c.type, c.value}, {.zone = "UTC0"});
        ASSERT_EQ(set.status, 0) << set.out;
        EXPECT_EQ(iniGetRaw(file, "raf", "key"), c.fileText);
        EXPECT_EQ(runTool({"ini", "get", file, "raf", "key", c.type}, {.zone = "UTC0"}).out,
                  std::string(c.got) + "\n");
    }
}

TEST(IniCommand, SetRefusesImpossibleFileForms) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("Ad.raf");
    // Several of these sit just past a limit: 596524 hours is 2147486400 seconds, above the 32-bit
    // maximum of 2147483647, and decibels end at 127 either way. 24:00:00 is good as a time but
    // not within a date, and 29/02 passes with YY but not with 27, which is no leap year.
    const std::vector<std::vector<const char*>> bad = {
        {"date", "30/02/26-00:00:00"},
        {"date", "29/02/27"},
        {"date", "31/04/YY-00:00:00"},
        {"date", "30/02/YY-00:00:00"},
        {"date", "18/12/26-24:00:00"},
        {"date", "18/12/26-10:61:00"},
        {"date", "18/13/26"},
        {"date", "18/12/026"},
        {"date", "18/12/26 10:00:00"},
        {"date", "2026-12-18"},
        {"time", "12:60:00"},
        {"time", "12:00:60"},
        {"time", "12:"},
        {"time", "12:00:00:00"},
        {"time", "12:00x"},
        {"time", "596524:00:00"},
        {"ms", "0:00:02.5000"},
        {"ms", "0:61:00.000"},
        {"ms", "1:2:3:4"},
        {"ms", "0:00:02.x"},
        {"ms", "999999:00:00.000"},
        {"db", "128dB"},
        {"db", "-128dB"},
        {"db", "6 dB"},
    };
    for (const auto& c : bad) {
        ToolRun run =
            runTool({"ini", "set", file, "raf", "key", c[0], c[1]}, {.errorsApart = true});
        EXPECT_EQ(run.status, 2) << c[0] << " " << c[1];
        EXPECT_TRUE(run.err.starts_with("kav-tool: ini: bad VALUE")) << c[1] << " " << run.err;
    }
    // One check after the loop covers all the cases, because a write by any of them would have
    // left the file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(IniCommand, BadArgumentsExitTwoWithOneLineAndWriteNothing) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("settings.ini");
    // The default given to get must be in the memory form, so 03:00:00 is refused there although
    // set takes such a time as its value.
    const std::vector<std::vector<std::string>> bad = {
        {"ini"},
        {"ini", "put", file, "s", "k", "int", "1"},
        {"ini", "get", file, "s", "k"},
        {"ini", "set", file, "s", "k", "int"},
        {"ini", "set", file, "s", "k", "float", "1"},
        {"ini", "set", file, "s", "k", "int", "12x"},
        {"ini", "set", file, "s", "k", "int", "99999999999"},
        {"ini", "set", file, "s", "k", "db", "128"},
        {"ini", "set", file, "s", "k", "bool", "yes"},
        {"ini", "get", file, "s", "k", "time", "03:00:00"},
        {"ini", "set", file, "", "k", "int", "1"},
    };
    for (const auto& args : bad) {
        ToolRun run = runTool(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(run.status, 2) << joined;
        // Without errorsApart the error text arrives in out, so the single line is looked for
        // there.
        EXPECT_TRUE(run.out.starts_with("kav-tool: ")) << joined << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << joined << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // A value the file cannot hold is a failed write, not a bad argument.
    ToolRun run = runTool({"ini", "set", file, "s", "k", "string", "two\nlines"});
    // A line break would split the entry in two. The type string accepts the value, so it is the
    // write that fails, with 1 instead of 2, and still no file is made.
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace kav::test
