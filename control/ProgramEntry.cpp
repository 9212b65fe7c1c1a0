#include "control/ProgramEntry.h"

#include "control/Handover.h"
#include "core/InstancePaths.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifndef KAV_VERSION
#define KAV_VERSION "unknown"
#endif

namespace kav {
namespace {

bool firstArgumentIs(std::span<const std::string> argv, std::string_view text) {
    return argv.size() > 1 && argv[1] == text;
}

// The switches of the running copy's command line.
constexpr std::string_view kSwitches[] = {
    "-x",    "-play", "-stop", "-restart", "-skip",  "-cmdstop", "-cmdrestart", "-clear",
    "-exit", "-hide", "-show", "-load",    "-logon", "-service", "-install",    "-block",
    "-update"};

bool isKnownSwitch(std::string_view arg) {
    return std::any_of(std::begin(kSwitches), std::end(kSwitches),
                       [arg](std::string_view s) { return equalsNoCase(arg, s); });
}

} // namespace

EntryRequest entryRequest(std::span<const std::string> argv) {
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg == "-h" || arg == "--help") return {EntryRequest::Kind::usage, arg};
        if (arg == "--version") return {EntryRequest::Kind::version, arg};
        if (equalsNoCase(arg, "-x") || equalsNoCase(arg, "-load")) {
            ++i; // its value, whatever it looks like
        } else if (!arg.empty() && arg[0] == '-' && !isKnownSwitch(arg)) {
            return {EntryRequest::Kind::unknownSwitch, arg};
        }
    }
    return {};
}

std::string usageText() {
    return "Usage: kav [-x NAME] [SWITCH]... [FILE]...\n"
           "The KAV Ambiora player. When the player of the instance runs already, the\n"
           "command line is handed to it and this copy ends.\n"
           "\n"
           "  -x NAME      the player instance NAME (else the default player)\n"
           "  -play        start the player\n"
           "  -stop        stop the player\n"
           "  -restart     stop the player and start it again\n"
           "  -skip        skip the item that plays\n"
           "  -cmdstop     add a Player Stop command to the playlist\n"
           "  -cmdrestart  add a Player Restart command to the playlist\n"
           "  -clear       clear the playlist\n"
           "  -exit        end the player\n"
           "  -hide        hide the window\n"
           "  -show        show the window\n"
           "  -update      fetch the supplier's updates from the Internet now\n"
           "  -load FILE   load FILE, even one whose name begins with \"-\"\n"
           "  FILE         load a packed KAV file (.kav), a packed announcement file (.ann)\n"
           "               or a playlist (.bpl)\n"
           "  -logon       start at log-on, after giving the service time to start\n"
           "  -service     run as the service, without a window\n"
           "  -install     taken by the installer; does nothing here\n"
           "  -block       as the last argument: be the player here, not in a detached copy\n"
           "  -h, --help   print this text\n"
           "  --version    print the version\n"
           "\n"
           "Switches after the first are read in any case. The exit status is 0 when all\n"
           "was done, 1 when the player could not be reached or a file failed, 2 for a bad\n"
           "command line.\n";
}

std::string versionText() {
    return "kav (KAV Ambiora) " KAV_VERSION "\n";
}

std::string fileProblemText(int32_t result, std::span<const std::string> argv) {
    const std::optional<FileProblemAt> problem = decodeFileProblem(result);
    if (!problem) return "";
    const std::string name = problem->argIndex < argv.size() ? argv[problem->argIndex] : "";
    switch (problem->problem) {
    case FileProblem::loadFailed:
        if (name.empty()) return "the player could not load a file with an empty name";
        return "the player could not load \"" + name + "\" (its System Log tells why)";
    case FileProblem::unknownKind:
        return "the player does not load \"" + name + "\": it is no .kav, .ann or .bpl file";
    case FileProblem::missingName:
        return "\"" + name + "\" at the end of the command line names no file";
    }
    return "";
}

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
    const EntryRequest request = entryRequest(argv);
    switch (request.kind) {
    case EntryRequest::Kind::usage:
        host.print(usageText());
        return 0;
    case EntryRequest::Kind::version:
        host.print(versionText());
        return 0;
    case EntryRequest::Kind::unknownSwitch:
        host.reportError("unknown switch '" + request.argument + "' (kav --help lists them)");
        return 2;
    case EntryRequest::Kind::run:
        break;
    }
    const std::string named = entryInstanceName(argv);
    if (!isValidInstanceName(named)) {
        host.reportError("bad player name '" + named + "' (no '/', '\\' or control characters)");
        return 2;
    }
    if (!host.takeGuard()) return 1;

    // The instance as the player list spells it, looked up under the guard: a player
    // lists a new name before it lets the next start look.
    std::string instance;
    // Done when the running copy took the command line (or broke off while taking it);
    // false when no copy runs.
    int status = 0;
    auto handedOver = [&] {
        instance = host.listedInstanceName(named);
        if (!isValidInstanceName(instance)) instance = named;
        std::error_code ec;
        const std::vector<std::string> handed =
            handoverArguments(argv, std::filesystem::current_path(ec));
        const InstanceAnswer answer = host.handOver(instance, handed);
        if (answer.status == InstanceAnswer::Status::noPlayer) return false;
        host.releaseGuard();
        if (answer.status == InstanceAnswer::Status::failed) {
            host.reportError(answer.error);
            status = 1;
        } else if (answer.result == kCommandLineRefused) {
            host.reportError("the running player refused the command line");
            status = 1;
        } else if (const std::string problem = fileProblemText(answer.result, handed);
                   !problem.empty()) {
            host.reportError(problem);
            status = 1;
        }
        return true;
    };

    if (handedOver()) return status;
    if (isLogonStart(argv)) {
        // At log-on the service may still be starting: give it time to come up.
        host.releaseGuard();
        host.waitBeforeLogonRetry();
        if (!host.takeGuard()) return 1;
        if (handedOver()) return status;
    }
    if (needsBlockRelaunch(argv)) {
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
    start.headless = start.serviceMode || !host.displayPresent();
    return host.runPlayer(start, argv);
}

} // namespace kav
