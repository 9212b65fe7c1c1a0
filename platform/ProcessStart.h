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

} // namespace kav::platform
