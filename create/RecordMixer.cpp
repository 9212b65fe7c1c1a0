/*
 * Splits a command line at blanks into an argument list and starts the program it names. Quotes
 * have no special meaning, so a path with a blank in it becomes two arguments.
 */
#include "create/RecordMixer.h"

#include "platform/StartedProcess.h"

#include <string>
#include <vector>

namespace kav {

bool openRecordMixer(std::string_view commandLine) {
    std::vector<std::string> argv;
    size_t at = 0;
    while (at < commandLine.size()) {
        const size_t start = commandLine.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const size_t end = commandLine.find(' ', start);
        // For the last word `end` is npos; the count is then far too large and substr cuts it to
        // the rest of the line.
        argv.emplace_back(commandLine.substr(start, end - start));
        at = end == std::string_view::npos ? commandLine.size() : end;
    }
    if (argv.empty()) return false;
    return platform::StartedProcess::start(argv).started();
}

} // namespace kav
