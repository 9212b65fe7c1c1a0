#pragma once
// The program an announcement's script names: the text from "--EXEC" on, whose line may
// hold the letter "W" (wait for the program before the next item), and on the next line
// the command line to run.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kExecMarker = "--EXEC";
inline constexpr size_t kMaxCommandLineChars = 259;

struct ScriptCommand {
    bool found = false; // the text holds "--EXEC"
    bool wait = false;  // a "W" on the rest of the "--EXEC" line
    // After the line break: leading blanks and control characters skipped, up to the next
    // control character, at most 259 characters.
    std::string commandLine;
};

// Reads the command of a script text (the whole script, or the text from "--EXEC" on).
ScriptCommand parseScriptCommand(std::string_view text);

// The argument vector of a command line, as it is started without a shell: words are
// separated by blanks, and a double-quoted stretch (quotes removed) may hold blanks, so a
// program path with spaces is written in quotes. Nothing else is special.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

} // namespace kav
