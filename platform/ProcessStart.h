#pragma once
// Starting this program again as a process of its own.
#include <string>
#include <vector>

namespace kav::platform {

// The full path of the running program file ("" when the system does not tell).
std::string ownProgramPath();

// Starts `program` with `argv` (argv[0] is passed as given) in a new session, with its
// standard input, output and error on /dev/null and default signal handling, and does
// not wait for it: it goes on running when this process and its terminal are gone. No
// shell is involved. False when it could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& argv);

// Starts `program` (searched in PATH with `searchPath`) with `argv` in a session of its own,
// default signal handling, standard input from /dev/null and, when `quiet`, its output on
// /dev/null too. No shell. The process id, or -1.
int spawnInOwnSession(const std::string& program, const std::vector<std::string>& argv,
                      bool searchPath, bool quiet);

} // namespace kav::platform
