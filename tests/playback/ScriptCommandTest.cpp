#include "playback/ScriptCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

TEST(ScriptCommand, TheWaitLetterIsOnTheMarkerLineAndTheCommandOnTheNext) {
    struct Case {
        std::string text;
        bool found, wait;
        std::string commandLine;
    };
    const Case cases[] = {
        {"Sale now\r\n--EXEC W\r\n/usr/bin/logger sale", true, true, "/usr/bin/logger sale"},
        {"--EXEC\n   \t/bin/true  x  \r\nnext line", true, false, "/bin/true  x  "},
        {"--EXEC\r\n\r\n  prog", true, false, "prog"}, // blanks and breaks before it skipped
        {"--EXECW\nprog", true, true, "prog"},
        {"--EXEC w\nprog", true, false, "prog"}, // only a capital W
        {"--EXEC\nWprog", true, false, "Wprog"}, // a W of the next line does not count
        {"--EXEC W", true, true, ""},            // no next line, no command
        {"no marker\nprog", false, false, ""},
        {"--EXEC\nprog\targ", true, false, "prog"}, // a control character ends it
        {"--EXEC\n" + std::string(300, 'p'), true, false, std::string(259, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptCommand s = parseScriptCommand(c.text);
        EXPECT_EQ(s.found, c.found);
        EXPECT_EQ(s.wait, c.wait);
        EXPECT_EQ(s.commandLine, c.commandLine);
    }
}

TEST(ScriptCommand, ACommandLineSplitsAtBlanksOutsideQuotes) {
    using V = std::vector<std::string>;
    const std::pair<std::string, V> cases[] = {
        {"/usr/bin/logger sale now", V{"/usr/bin/logger", "sale", "now"}},
        {"  prog   a  ", V{"prog", "a"}},
        {"\"/opt/My Tools/run\" \"a b\" c", V{"/opt/My Tools/run", "a b", "c"}},
        {"prog \"\" x", V{"prog", "", "x"}},
        {"pre\"fix mid\"dle", V{"prefix middle"}},
        // Nothing a shell would read means anything here.
        {"prog; rm -rf / $(x) `y` | z", V{"prog;", "rm", "-rf", "/", "$(x)", "`y`", "|", "z"}},
        {"", V{}},
    };
    for (const auto& [line, argv] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(splitCommandLine(line), argv);
    }
}

} // namespace
} // namespace kav
