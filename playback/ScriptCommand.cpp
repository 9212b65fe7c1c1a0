#include "playback/ScriptCommand.h"

namespace kav {
namespace {

bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20;
}

} // namespace

ScriptCommand parseScriptCommand(std::string_view text) {
    ScriptCommand command;
    const size_t marker = text.find(kExecMarker);
    if (marker == std::string_view::npos) return command;
    command.found = true;
    std::string_view rest = text.substr(marker + kExecMarker.size());
    const size_t lineEnd = rest.find_first_of("\r\n");
    command.wait = rest.substr(0, lineEnd).find('W') != std::string_view::npos;
    if (lineEnd == std::string_view::npos) return command;
    rest.remove_prefix(lineEnd);
    size_t start = 0;
    while (start < rest.size() && static_cast<unsigned char>(rest[start]) <= 0x20) ++start;
    size_t end = start;
    while (end < rest.size() && end - start < kMaxCommandLineChars && !isControl(rest[end])) ++end;
    command.commandLine = std::string(rest.substr(start, end - start));
    return command;
}

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> argv;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) argv.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) argv.push_back(std::move(word));
    return argv;
}

} // namespace kav
