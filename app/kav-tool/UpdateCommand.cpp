// kav-tool update: one automatic Internet update of an instance, now, in the foreground:
// its progress on standard error, its System Log lines on standard output (they go to
// the instance's System Log as well). Ctrl-C stops it at its next step.
#include "ToolCommand.h"

#include "PlayerSocket.h"
#include "control/CommandTarget.h"
#include "control/InstanceClient.h"
#include "control/LibraryPackLoader.h"
#include "control/PackUpdateHost.h"
#include "core/PathJoin.h"
#include "core/InstancePaths.h"
#include "core/TextJobProgress.h"
#include "delivery/UpdateProcedure.h"
#include "platform/ProcessEndSignals.h"

#include <cstdio>
#include <filesystem>

namespace kav::tool {
namespace {

constexpr std::string_view kUpdateUsage = "update [--instance NAME]";

int runUpdate(Args args) {
    std::string instance;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--instance" && i + 1 < args.size())
            instance = std::string(args[++i]);
        else
            return badUsage(kUpdateUsage);
    }
    InstancePaths paths;
    if (!resolveInstancePaths(instance, dataRoot(), paths))
        return badArgument("not an instance name: " + instance);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(paths.settingsFile, ec))
        return failed("no settings at " + paths.settingsFile + " (is the instance set up?)");
    std::filesystem::create_directories(paths.logsFolder, ec);

    // A running player updates its own library (with its playlist and queue in step).
    std::string noSocket;
    if (const std::optional<PlayerSocket> socket = playerSocket(instance, noSocket)) {
        const InstanceAnswer a = sendRemoteCommand(socket->path, kRemotePresence, std::nullopt, 2000);
        if (a.status == InstanceAnswer::Status::answered)
            return failed("the player runs and updates its own library: kav " +
                          std::string(instance.empty() ? "" : "-x " + instance + " ") +
                          "-update starts an update now");
    }

    UpdateSetup setup;
    setup.settingsFile = paths.settingsFile;
    setup.downloadFolder = paths.downloadFolder;
    setup.pauses = false;
    PackUpdateHooks hooks;
    hooks.echo = [](std::string_view line) {
        std::printf("%.*s\n", int(line.size()), line.data());
        std::fflush(stdout);
    };
    // No player runs the loads here: the library's own loaders apply what was fetched.
    LibraryPackLoader loader(paths, joinPath(dataRoot(), "bgalc.bin"), realClock());
    PackUpdateHost host(&loader, paths.logsFolder, realClock(), std::move(hooks));
    TextJobProgress progress(stderr, "kav-tool: ");
    platform::ProcessEndSignals signals;
    signals.start([&progress](int) { progress.requestStop(); });
    const int result = runDownloadProcedure(setup, host, progress, {});
    signals.stop();
    return result == kUpdateDone ? 0 : 1;
}

const ToolCommandRegistrar kUpdate{{
    "update",
    kUpdateUsage,
    runUpdate,
    "Runs one automatic Internet update of the instance (the default player without\n"
    "--instance) now: fetches the announcement file and the music folder from the FTP\n"
    "server of section ftp of its settings and applies what changed. Progress goes to\n"
    "standard error, the System Log lines to standard output.\n"
    "Exit status: 0 when the update completed, 1 when it failed or was stopped.",
}};

} // namespace
} // namespace kav::tool
