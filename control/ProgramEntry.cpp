/*
 * Decides what a newly started process does with its command line: pass it to the running copy of
 * the same instance, start itself again with "-block", or become the player. The host supplies
 * every outside action, and a guard is held while the process asks for a running copy and decides.
 * The exit status is 2 for a bad instance name and 1 when the guard, the hand-over or the relaunch
 * fails; otherwise it is 0 or the player's own result.
 */
#include "control/ProgramEntry.h"

#include "core/InstancePaths.h"
#include "core/ItemRecord.h"

#include <cstdlib>
#include <system_error>

namespace kav {
namespace {

bool firstArgumentIs(std::span<const std::string> argv, std::string_view text) {
    return argv.size() > 1 && argv[1] == text;
}

} // namespace

std::string entryInstanceName(std::span<const std::string> argv) {
    std::string name;
    // The last "-x" wins, and one without a value after it is ignored. Writing i + 1 < size also
    // keeps an empty argv from wrapping around.
    for (size_t i = 1; i + 1 < argv.size(); ++i)
        if (argv[i] == "-x") name = cutInstanceName(argv[i + 1]);
    return name;
}

bool needsBlockRelaunch(std::span<const std::string> argv) {
    // Only a final "-block" counts, which is where blockRelaunchArguments puts it, so the
    // relaunched process answers false and does not relaunch again.
    if (argv.size() < 2 || argv.back() == "-block") return false;
    const std::string& first = argv[1];
    return first != "-install" && first != "-logon" && first != "-service";
}

std::vector<std::string> blockRelaunchArguments(std::span<const std::string> argv) {
    std::vector<std::string> out(argv.begin(), argv.end());
    out.emplace_back("-block");
    return out;
}

// The running copy may have another working folder, so relative file names are resolved here:
// "-load day.bpl" given in /home/u becomes "-load /home/u/day.bpl". The value of "-x" is stepped
// over, or a player name would turn into a path.
std::vector<std::string> handoverArguments(std::span<const std::string> argv,
                                           const std::filesystem::path& workingFolder) {
    std::vector<std::string> out(argv.begin(), argv.end());
    if (workingFolder.empty()) return out;
    auto makeAbsolute = [&](std::string& name) {
        if (!name.empty() && std::filesystem::path(name).is_relative())
            name = (workingFolder / name).string();
    };
    // The same walk as the running copy's: a switch's value is not read as a switch.
    for (size_t i = 1; i < out.size(); ++i) {
        std::string& arg = out[i];
        if (equalsNoCase(arg, "-x")) {
            ++i;
        } else if (equalsNoCase(arg, "-load")) {
            if (i + 1 < out.size()) makeAbsolute(out[++i]);
        } else if (arg.empty() || arg[0] != '-') {
            makeAbsolute(arg);
        }
    }
    return out;
}

bool isLogonStart(std::span<const std::string> argv) {
    return firstArgumentIs(argv, "-logon");
}

bool isServiceStart(std::span<const std::string> argv) {
    return firstArgumentIs(argv, "-service");
}

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && v[0] != '\0') return true;
    }
    return false;
}

int runProgramEntry(const std::vector<std::string>& argv, EntryHost& host) {
    const std::string instance = entryInstanceName(argv);
    if (!isValidInstanceName(instance)) {
        host.reportError("bad player name '" + instance + "' (no '/', '\\' or control characters)");
        return 2;
    }
    if (!host.takeGuard()) return 1;

    // Done when the running copy took the command line (or broke off while taking it);
    // false when no copy runs.
    int status = 0;
    auto handedOver = [&] {
        std::error_code ec;
        // If the current folder cannot be read, the path is empty and the names go over unchanged.
        const InstanceAnswer answer =
            host.handOver(instance, handoverArguments(argv, std::filesystem::current_path(ec)));
        // The guard stays held on this path alone, so the caller can go on to start a player under
        // it.
        if (answer.status == InstanceAnswer::Status::noPlayer) return false;
        host.releaseGuard();
        if (answer.status == InstanceAnswer::Status::failed) {
            host.reportError(answer.error);
            status = 1;
        } else if (answer.result == 0) {
            host.reportError("the running player refused the command line");
            status = 1;
        }
        return true;
    };

    if (handedOver()) return status;
    if (isLogonStart(argv)) {
        // At log-on the service may still be starting: give it time to come up.
        host.releaseGuard();
        host.waitBeforeLogonRetry();
        // The guard was free during the wait, so another process may have started the player;
        // hence the second hand-over.
        if (!host.takeGuard()) return 1;
        if (handedOver()) return status;
    }
    if (needsBlockRelaunch(argv)) {
        // Released first, because the new process runs this same entry and has to take the guard
        // itself.
        host.releaseGuard();
        if (!host.relaunch(blockRelaunchArguments(argv))) {
            host.reportError("cannot start the player process");
            return 1;
        }
        return 0;
    }
    PlayerStart start;
    start.instanceName = instance;
    start.serviceMode = isServiceStart(argv);
    // A service start is headless even when a display is present.
    start.headless = start.serviceMode || !host.displayPresent();
    return host.runPlayer(start, argv);
}

} // namespace kav
