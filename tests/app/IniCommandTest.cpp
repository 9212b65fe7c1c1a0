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
        const char* value;     // as given to set and printed by get
        const char* fileText;  // as the file holds it
    };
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
        ToolRun get = runTool({"ini", "get", file, "SETTINGS", "KEY", c.type});
        EXPECT_EQ(get.status, 0);
        EXPECT_EQ(get.out, std::string(c.value) + "\n") << c.type;
    }
    // A date round-trips through its local-time text.
    ASSERT_EQ(runTool({"ini", "set", file, "scheduling", "commence", "date", "1700000040"}).status, 0);
    EXPECT_EQ(runTool({"ini", "get", file, "scheduling", "commence", "date"}).out, "1700000040\n");
}

TEST(IniCommand, GetGivesTheDefaultForAMissingKeyAndReadsHandEditedText) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("settings.ini");
    std::ofstream(file, std::ios::binary) << "[settings]\r\nautostart=TRUE\r\nextmusiclev=+6dB\r\n"
                                             "daypart0start=7:5\r\n";
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "autostart", "bool", "true"}).out, "false\n");
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "extmusiclev", "db"}).out, "6\n");
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "daypart0start", "time"}).out, "25500\n");
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "none", "time", "86400"}).out, "86400\n");
    EXPECT_EQ(runTool({"ini", "get", file, "settings", "none", "string"}).out, "\n");
    EXPECT_EQ(runTool({"ini", "get", dir.file("missing.ini"), "s", "k", "int", "7"}).out, "7\n");
}

TEST(IniCommand, BadArgumentsExitTwoWithOneLineAndWriteNothing) {
    TempFolder dir("inicmd");
    const std::string file = dir.file("settings.ini");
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
        EXPECT_TRUE(run.out.starts_with("kav-tool: ")) << joined << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << joined << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // A value the file cannot hold is a failed write, not a bad argument.
    ToolRun run = runTool({"ini", "set", file, "s", "k", "string", "two\nlines"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace kav::test
