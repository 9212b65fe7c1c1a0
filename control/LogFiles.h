#pragma once
// The log files of the View or Print Logs dialog: the names of every "*.txt" file of the
// Logs folder, sorted alphabetically without regard to case (so each log's files by
// date), and the deletion of chosen ones.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// File names without the text from their last ".".
std::vector<std::string> logFileNames(std::string_view logsFolder);
// "<logsFolder>/<name>.txt".
std::string logFileOf(std::string_view logsFolder, std::string_view name);
// Deletes each named file without asking; returns how many went.
int deleteLogFiles(std::string_view logsFolder, std::span<const std::string> names);

// View and Print need exactly one name selected, Delete at least one.
struct LogButtons {
    bool view = false;
    bool print = false;
    bool remove = false;
};
LogButtons logButtons(int selected);

} // namespace kav
