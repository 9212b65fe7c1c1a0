// kav-tool pack load FILE [--instance NAME]: a packed KAV index or a packed announcement
// file applied to an instance's library without a running player, with the progress on
// standard error.
#include "ToolCommand.h"

#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/InstanceClient.h"
#include "control/PlayerList.h"
#include "core/InstancePaths.h"
#include "core/PathJoin.h"
#include "core/Text.h"
#include "core/TextJobProgress.h"
#include "delivery/packs/AnnouncementPack.h"
#include "delivery/packs/KavPack.h"
#include "delivery/packs/LibraryPackHost.h"
#include "platform/ProcessEndSignals.h"
#include "platform/RuntimeDir.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace kav::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPackUsage = "pack load FILE [--instance NAME]";
// A running player answers once it has applied the pack.
constexpr int kHandOverTimeoutMs = 600'000;

// A player of the instance that runs loads the file itself, as "kav -load FILE" makes it:
// it stops and starts its playing around the deletions and its playlist and ingest queue
// let go of the items. Nothing when no player runs.
std::optional<int> handToRunningPlayer(const std::string& root, std::string instance,
                                       const std::string& file) {
    if (std::optional<std::string> listed = listedPlayerName(playerListBranch(root), instance))
        instance = *listed;
    const platform::RuntimeDir runtime = platform::findRuntimeDir(root, kRuntimeLongestFileName);
    if (!runtime.ok()) return std::nullopt;
    std::error_code ec;
    const std::vector<std::string> argv{"kav", "-load", fs::absolute(file, ec).string()};
    const InstanceAnswer answer =
        handOverCommandLine(instanceSocketPath(runtime.path, instance), argv, kHandOverTimeoutMs);
    if (answer.status == InstanceAnswer::Status::noPlayer) return std::nullopt;
    if (answer.status == InstanceAnswer::Status::failed)
        return failed("the running player did not answer: " + answer.error);
    if (answer.result == kCommandLineDone) {
        std::fprintf(stderr, "kav-tool: loaded by the running player\n");
        return 0;
    }
    return failed("the running player could not load " + file + " (its System Log tells why)");
}

int runPack(Args args) {
    if (args.empty() || args[0] != "load") return badUsage(kPackUsage);
    std::string file;
    std::string instance;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--instance") {
            if (++i == args.size()) return badUsage(kPackUsage);
            instance = std::string(args[i]);
        } else if (args[i].starts_with("-") || !file.empty()) {
            return badUsage(kPackUsage);
        } else {
            file = std::string(args[i]);
        }
    }
    if (file.empty()) return badUsage(kPackUsage);
    const bool kav = endsWithNoCase(file, ".kav");
    if (!kav && !endsWithNoCase(file, ".ann") && !endsWithNoCase(file, ".wef"))
        return badArgument("FILE is a .kav index or an .ann or .wef file: " + file);
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(file), ec)) return badArgument("no file at " + file);

    const std::string root = dataRoot();
    InstancePaths paths;
    if (!resolveInstancePaths(instance, root, paths))
        return badArgument("bad player name '" + instance + "'");
    if (!fs::is_directory(paths.musicFolder, ec) ||
        !fs::is_directory(paths.announcementsFolder, ec))
        return badArgument("no player '" + instance + "' (no library at " + paths.dataFolder + ")");

    if (std::optional<int> handed = handToRunningPlayer(root, instance, file)) return *handed;

    LibraryPackHost host(paths, joinPath(root, "bgalc.bin"), realClock());
    TextJobProgress progress(stderr, "kav-tool: ");
    platform::ProcessEndSignals signals;
    // Ctrl-C stops the load at its next step; what was done stays done.
    signals.start([&progress](int) { progress.requestStop(); });
    const PackLoad load{paths.musicFolder, paths.announcementsFolder, host, progress};
    const int result = kav ? loadKavPack(file, load) : loadAnnouncementPack(file, load);
    signals.stop();
    if (host.queued() > 0)
        std::fprintf(stderr,
                     "kav-tool: %d item(s) queued for processing (a running player or "
                     "\"kav-tool ingest\" processes them)\n",
                     host.queued());
    if (result == kPackLoaded) return 0;
    if (result == kPackStopped) return failed("stopped; what was loaded so far stays");
    return failed("cannot load " + file);
}

const ToolCommandRegistrar packCommand(
    {"pack",
     "pack load FILE [--instance NAME]   apply a packed KAV index (.kav) or a packed\n"
     "    announcement file (.ann, .wef) to a player's library, the progress on standard error",
     runPack,
     "A .kav index deletes and copies the items it lists (its item files lie beside it);\n"
     "an .ann or .wef file replaces the supplier's announcements with its own. Added audio\n"
     "is queued for processing. NAME is an extra player; without it the default player.\n"
     "When that player runs, the file is handed to it and it loads it (as kav -load FILE).\n"
     "Exit status: 0 loaded; 1 the file was refused, incomplete or the load stopped\n"
     "(Ctrl-C); 2 a bad argument.\n"});

} // namespace
} // namespace kav::tool
