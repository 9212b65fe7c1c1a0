#pragma once
// kav-tool sub-commands register themselves here, one file per command group, so that
// groups can be added without touching a shared dispatch table.
#include <span>
#include <string>
#include <string_view>

namespace kav::tool {

using Args = std::span<const std::string_view>;

struct ToolCommand {
    std::string_view name;      // first word on the command line ("info", "ini", ...)
    std::string_view usage;     // lines for --help, without the program name
    int (*run)(Args args);      // args after the name; returns the exit status
    std::string_view help = {}; // more lines for "kav-tool NAME --help"
};

// Registers a command; used through a static object in each command file.
struct ToolCommandRegistrar {
    explicit ToolCommandRegistrar(const ToolCommand& command);
};

// Prints "kav-tool: <message>" to standard error and returns 2, the exit status of a
// bad argument.
int badArgument(std::string_view message);

// Bad usage: prints "kav-tool: usage: kav-tool <usage>" (one line) to standard error and
// returns 2.
int badUsage(std::string_view usage);

// Prints "kav-tool: <message>" to standard error and returns 1, the exit status of a
// command that could not do its work (a file that cannot be read or written).
int failed(std::string_view message);

} // namespace kav::tool
