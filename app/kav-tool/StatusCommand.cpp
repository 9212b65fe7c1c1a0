// kav-tool status [--instance NAME] [--json]: asks the running player what it is doing.
#include "PlayerSocket.h"
#include "ToolCommand.h"

#include "control/InstanceClient.h"
#include "control/PlayerStatus.h"

#include <cstdio>

namespace kav::tool {
namespace {

// Asks a running player for its status and prints it as text or JSON. The reply passes through two
// checks in runStatus: first that the player answered at all, then that the answer decodes to a
// status. Both output forms are made from the same decoded value, and each failure after the
// arguments ends with a message and status 1.
constexpr int kAnswerTimeoutMs = 10000;
constexpr std::string_view kUsage = "status [--instance NAME] [--json]";

constexpr std::string_view kHelp =
    "Prints the player state (on, off or suspended), the item that plays and the time\n"
    "left of it, the next entry of the playlist, the next announcement with an exact\n"
    "time, the last Internet update and the health of each zone pair's output: ok,\n"
    "closed, \"fault: ...\" or \"reopening: ...\" with the frames it takes per second and\n"
    "its faults, recoveries and underruns since the start. --json prints one JSON object\n"
    "instead. Exit status: 0 answered, 1 no player runs (or it did not answer), 2 bad\n"
    "arguments.\n";

int runStatus(Args args) {
    std::string instance;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--instance") {
            // A nonzero value is already the exit status, so it is handed straight back.
            if (int bad = readInstanceOption(args, i, instance, kUsage)) return bad;
        } else if (args[i] == "--json") {
            json = true;
        } else {
            return badUsage(kUsage);
        }
    }
    std::string error;
    // Has to outlive the request below, because the path depends on the runtime folder the object
    // holds open.
    const std::optional<PlayerSocket> socket = playerSocket(instance, error);
    if (!socket) return failed(error);
    std::string text;
    const InstanceAnswer answer = requestPlayerStatus(socket->path, text, kAnswerTimeoutMs);
    if (answer.status != InstanceAnswer::Status::answered) return failed(answer.error);
    const std::optional<PlayerStatus> status = decodePlayerStatus(text);
    // The player did answer here, but with text that holds no status, so the message differs from
    // the one for a player that cannot be reached.
    if (!status) return failed("the player is starting or ending and tells no status");
    const std::string out = json ? playerStatusJson(*status) : playerStatusText(*status);
    std::fputs(out.c_str(), stdout);
    return 0;
}

// The usage's second line is indented so that printLines shows it as a continuation and not as
// another command.
const ToolCommandRegistrar registrar{{
    "status",
    "status [--instance NAME] [--json]      what the running player plays, its state and the\n"
    "    health of each output",
    runStatus,
    kHelp,
}};

} // namespace
} // namespace kav::tool
