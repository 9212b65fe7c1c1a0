// kav-tool bpl dump FILE: one line per entry of a playlist file.
#include "ToolCommand.h"

#include "playback/PlaylistFile.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace kav::tool {
namespace {

// A file that cannot be read is reported as a bad argument, while a playlist without entries
// prints nothing and returns 0.
int runBpl(Args args) {
    if (args.size() != 2 || args[0] != "dump") return badUsage("bpl dump FILE");
    auto entries = readBplFile(args[1]);
    if (!entries) return badArgument("cannot read " + std::string(args[1]));
    for (const PlaylistEntry& e : *entries) {
        // %s needs a terminated string, hence the copy. The path is the last field, so a tab
        // inside it cannot shift the others.
        std::string path(e.pathText());
        std::printf("%u\t%u\t%" PRId32 "\t%" PRId64 "\t%s\n", unsigned(e.kind()),
                    unsigned(e.category()), e.durationMs, int64_t(e.playAt), path.c_str());
    }
    return 0;
}

// The help text names the columns in the order runBpl prints them; change both together.
const ToolCommandRegistrar bplCommand(
    {"bpl", "bpl dump FILE   entries: kind, category, durationMs, playAt, path", runBpl});

} // namespace
} // namespace kav::tool
