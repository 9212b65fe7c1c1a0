/*
 * Holds the command registry and the entry point that dispatches to it. Each registrar object adds
 * its command during static initialisation; main then handles the general options, looks up the
 * first word by exact name and returns what that command's run function returns. The message
 * helpers shared by the commands fix the exit statuses: 2 for bad arguments, 1 for failed work.
 */
#include "ToolCommand.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef KAV_VERSION
// Must be a string literal, since --version joins it to "kav-tool " at compile time.
#define KAV_VERSION "0"
#endif

namespace kav::tool {
namespace {

constexpr std::string_view kMainUsage = "kav-tool COMMAND [ARGUMENTS]";

std::vector<ToolCommand>& registry() {
    // Built on the first call, because registrars in other source files may run before this file's
    // own statics are initialised.
    static std::vector<ToolCommand> commands;
    return commands;
}

void printLines(std::FILE* out, std::string_view usage) {
    while (!usage.empty()) {
        // For "a\n  b" the first turn prints "a" and drops two characters; the second finds no
        // newline, prints "  b" under a blank prefix as wide as "kav-tool ", and stops.
        size_t end = usage.find('\n');
        std::string_view line = usage.substr(0, end);
        // A line that starts with a blank continues the one above it.
        const char* prefix = (!line.empty() && line.front() == ' ') ? "         " : "kav-tool ";
        std::fprintf(out, "  %s%.*s\n", prefix, int(line.size()), line.data());
        if (end == std::string_view::npos) break;
        usage.remove_prefix(end + 1);
    }
}

void printUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: %.*s\n       kav-tool COMMAND --help\n       kav-tool --version\n"
                 "\ncommands:\n",
                 int(kMainUsage.size()), kMainUsage.data());
    // Registration order is the static-initialisation order; list them by name.
    std::vector<ToolCommand> commands = registry();
    // Sorts a copy, so the registry keeps its order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
    for (const ToolCommand& c : commands) printLines(out, c.usage);
}

void printCommandHelp(const ToolCommand& c) {
    std::fputs("usage:\n", stdout);
    printLines(stdout, c.usage);
    if (!c.help.empty()) std::printf("\n%.*s", int(c.help.size()), c.help.data());
}

} // namespace

ToolCommandRegistrar::ToolCommandRegistrar(const ToolCommand& command) {
    // The copy holds views, not text, so a command's strings must last as long as the program;
    // literals do.
    registry().push_back(command);
}

int badArgument(std::string_view message) {
    std::fprintf(stderr, "kav-tool: %.*s\n", int(message.size()), message.data());
    return 2;
}

int badUsage(std::string_view usage) {
    std::fprintf(stderr, "kav-tool: usage: kav-tool %.*s\n", int(usage.size()), usage.data());
    return 2;
}

int failed(std::string_view message) {
    std::fprintf(stderr, "kav-tool: %.*s\n", int(message.size()), message.data());
    return 1;
}

} // namespace kav::tool

int main(int argc, char** argv) {
    using namespace kav::tool;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return badUsage("COMMAND [ARGUMENTS] (kav-tool --help lists the commands)");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::puts("kav-tool " KAV_VERSION);
        return 0;
    }
    for (const ToolCommand& c : registry()) {
        if (c.name == args[0]) {
            Args rest(args.data() + 1, args.size() - 1);
            // "--help" is looked for among all the words, even where an option's value would
            // stand, so no command's run function ever receives it.
            for (std::string_view a : rest) {
                if (a == "--help") {
                    printCommandHelp(c);
                    return 0;
                }
            }
            return c.run(rest);
        }
    }
    return badArgument("unknown command '" + std::string(args[0]) +
                       "' (usage: kav-tool COMMAND [ARGUMENTS]; kav-tool --help lists the "
                       "commands)");
}
