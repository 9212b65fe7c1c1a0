#pragma once
// Finding a program to run: in a folder of our own or in the folders of PATH, as the shell
// would find it, but without one.
#include <string>
#include <string_view>

namespace kav::platform {

// A regular file that this process may execute.
bool isExecutableFile(std::string_view path);

// The first executable `<folder>/<name>` for the folders of `searchPath` (colon-separated,
// an empty entry being the current folder); "" when none. A name with a slash is never
// searched: it is returned when it is executable itself. An empty `searchPath` has no folders.
std::string findProgram(std::string_view name, std::string_view searchPath);

// The process's PATH ("" when unset).
std::string programSearchPath();

} // namespace kav::platform
