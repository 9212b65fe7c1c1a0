#pragma once
// The start of the program: decides whether this process becomes the player of its
// instance or hands its command line to the copy that already plays, and how a player
// runs (with a window or headless). The switches here are compared with exact case;
// the running player's own command-line handling ignores case.
#include "control/InstanceClient.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// How the player process was asked to run.
struct PlayerStart {
    std::string instanceName; // "" for the default player
    bool serviceMode = false; // first argument "-service"
    bool headless = false;    // "-service", or no display to show a window on
};

// The instance named by "-x NAME" (exact case; the last one counts), cut to 32
// characters; "" for the default player.
std::string entryInstanceName(std::span<const std::string> argv);

// What the command line asks of the entry before anything starts.
struct EntryRequest {
    enum class Kind {
        run,           // start or hand over
        usage,         // "-h" or "--help": print the usage
        version,       // "--version": print the version
        unknownSwitch, // an argument that begins with "-" and is no switch
    };
    Kind kind = Kind::run;
    std::string argument; // the unknown switch
};
// The first of "-h", "--help", "--version" or an unknown switch decides. Switches are
// matched in any case, as the running copy reads them; the values of "-x" and "-load"
// are no switches, and an argument that does not begin with "-" is a file name.
EntryRequest entryRequest(std::span<const std::string> argv);
// The text "kav --help" prints, and the one "kav --version" prints.
std::string usageText();
std::string versionText();

// The line that tells the user a file of the command line `argv` failed, from the result
// of its handling (Handover.h); "" when the result names no file problem.
std::string fileProblemText(int32_t result, std::span<const std::string> argv);
// True when a process started with `argv` is to start itself again with "-block" added:
// there are arguments, the last is not "-block" and the first is none of "-install",
// "-logon", "-service".
bool needsBlockRelaunch(std::span<const std::string> argv);
// `argv` with "-block" added.
std::vector<std::string> blockRelaunchArguments(std::span<const std::string> argv);
// `argv` as it is handed to a running copy, which resolves names in its own working
// folder: the file after "-load" and every argument that is no switch (does not begin
// with "-") and not the name after "-x", made absolute against `workingFolder`. Switches
// match in any case, as the running copy reads them; empty names stay empty.
std::vector<std::string> handoverArguments(std::span<const std::string> argv,
                                           const std::filesystem::path& workingFolder);
// First argument exactly "-logon" / "-service".
bool isLogonStart(std::span<const std::string> argv);
bool isServiceStart(std::span<const std::string> argv);
// Whether a window could be shown: $DISPLAY or $WAYLAND_DISPLAY is set.
bool displayPresent();

// What the start sequence acts on. ProgramEntryHost is the real one; tests use fakes.
class EntryHost {
public:
    virtual ~EntryHost() = default;
    // The start guard: at most one process at a time between its look for a running
    // copy and the end of its first command line.
    virtual bool takeGuard() = 0;
    virtual void releaseGuard() = 0;
    // The spelling of `name` in the player list, which compares without regard to case;
    // `name` itself when it is not listed.
    virtual std::string listedInstanceName(const std::string& name) = 0;
    // Hands the command line to the running copy of the instance, if there is one.
    virtual InstanceAnswer handOver(const std::string& instanceName,
                                    std::span<const std::string> argv) = 0;
    // Starts the program again with `argv`, detached from this process.
    virtual bool relaunch(const std::vector<std::string>& argv) = 0;
    // The pause of a "-logon" start before it looks for a running copy again (10 s).
    virtual void waitBeforeLogonRetry() = 0;
    virtual bool displayPresent() = 0;
    // Runs the player until it ends and returns the exit status. It calls releaseGuard()
    // once the player has handled its own command line, and reports a file of it that
    // failed (fileProblemText) without ending the player.
    virtual int runPlayer(const PlayerStart& start, const std::vector<std::string>& argv) = 0;
    // One line for the user who started the program (standard error).
    virtual void reportError(std::string_view line) = 0;
    // Text the user asked for (standard output).
    virtual void print(std::string_view text) = 0;
};

// The start sequence; returns the exit status of the process: 0 done, 1 failed (a
// hand-over that failed or whose command line failed in part), 2 a bad command line.
int runProgramEntry(const std::vector<std::string>& argv, EntryHost& host);

} // namespace kav
