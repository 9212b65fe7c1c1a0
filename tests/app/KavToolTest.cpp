// kav-tool as a whole: --help and --version, each command's own --help, and the usage
// line of every command given the wrong arguments.
#include "tests/app/ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace kav::test {
namespace {

// Checks how kav-tool answers on its command line: the exit status, the text on standard output
// and the text on standard error, captured apart from each other. A request for help or the
// version must end with 0, and a wrong command line with 2. The list of command names drives the
// help test twice, first against the general help and then against each command's own help, so a
// new command is covered there only once its name is entered here. The usage test works from its
// own table instead.
const char* const kCommands[] = {"bpl",    "daypart", "decode",   "devices", "import", "info",
                                 "ini",    "remote",  "resample", "scan",    "tone",   "valid"};

TEST(KavTool, HelpAndVersion) {
    ToolRun version = runTool({"--version"}, {.errorsApart = true});
    EXPECT_EQ(version.status, 0);
    // regex_match has to cover the whole output, so a second line or a missing line end fails.
    // "kav-tool 1.4" and a line end would pass, "kav-tool 1." would not.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("kav-tool [0-9]+(\\.[0-9]+)*\n")))
        << version.out;
    EXPECT_EQ(version.err, "");

    ToolRun help = runTool({"--help"}, {.errorsApart = true});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: kav-tool COMMAND [ARGUMENTS]\n")) << help.out;
    // The spaces around the name make it match as a whole word, so a longer name that merely
    // begins the same way doesn't count.
    for (const char* c : kCommands)
        EXPECT_NE(help.out.find(std::string("  kav-tool ") + c + " "), std::string::npos) << c;

    // A command's own help shows its usage, not the whole list.
    for (const char* c : kCommands) {
        SCOPED_TRACE(c);
        ToolRun own = runTool({c, "--help"}, {.errorsApart = true});
        EXPECT_EQ(own.status, 0);
        EXPECT_TRUE(own.out.starts_with(std::string("usage:\n  kav-tool ") + c)) << own.out;
        for (const char* other : kCommands) {
            // The string_view makes this compare the text of the names, where two plain char
            // pointers would compare addresses.
            if (std::string_view(other) != c)
                EXPECT_EQ(own.out.find(std::string("kav-tool ") + other + " "), std::string::npos)
                    << other;
        }
    }
}

TEST(KavTool, BadUsageExitsTwoWithTheUsageLine) {
    struct Case {
        std::vector<std::string> args;
        std::string usage; // what follows "kav-tool: usage: kav-tool "
    };
    // The usage text is only the start of what must follow, which shows how far parsing got: "ini"
    // without a known action gets "ini get|set", while "ini get" with too few arguments gets "ini
    // get FILE". The test creates none of the files named here, so the complaint about usage has
    // to come before a file is opened.
    const Case cases[] = {
        {{}, "COMMAND"},
        {{"info"}, "info FILE"},
        {{"info", "a.wav", "b.wav"}, "info FILE"},
        {{"decode", "a.wav"}, "decode FILE OUT"},
        {{"decode", "a.wav", "o.wav", "--format"}, "decode FILE OUT"},
        {{"decode", "a.wav", "o.wav", "--speed", "2"}, "decode FILE OUT"},
        {{"resample", "a.wav", "8000"}, "resample IN RATE OUT.wav"},
        {{"valid", "a.raf"}, "valid RECORD"},
        {{"scan"}, "scan FOLDER"},
        {{"import", "a.raf"}, "import RECORD FILE"},
        {{"bpl"}, "bpl dump FILE"},
        {{"bpl", "show", "a.bpl"}, "bpl dump FILE"},
        {{"ini"}, "ini get|set"},
        {{"ini", "put", "f", "s", "k", "int", "1"}, "ini get|set"},
        {{"ini", "get", "f", "s", "k"}, "ini get FILE"},
        {{"ini", "set", "f", "s", "k", "int"}, "ini set FILE"},
        {{"daypart", "settings.ini"}, "daypart FILE"},
        {{"remote"}, "remote CODE"},
        {{"remote", "9", "A", "B"}, "remote CODE"},
        {{"remote", "0", "--instance"}, "remote CODE"},
        {{"devices", "extra"}, "devices"},
        {{"tone", "--bogus"}, "tone"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        ToolRun run = runTool(c.args, {.errorsApart = true});
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_EQ(run.out, "") << joined;
        EXPECT_TRUE(run.err.starts_with("kav-tool: usage: kav-tool " + c.usage))
            << joined << run.err;
        // Exactly one line end: printing the whole command list after a mistake would fail here.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << joined << run.err;
    }
    ToolRun unknown = runTool({"play"}, {.errorsApart = true});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'play'"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("usage: kav-tool COMMAND"), std::string::npos) << unknown.err;
}

} // namespace
} // namespace kav::test
