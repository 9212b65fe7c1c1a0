// kav-tool remote CODE [NAME] [--instance NAME]: sends one remote command to the running
// player of the instance and prints its integer result.
#include "ToolCommand.h"

#include "control/InstanceChannel.h"
#include "control/InstanceClient.h"
#include "core/InstancePaths.h"
#include "platform/RuntimeDir.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

constexpr int kAnswerTimeoutMs = 30000;

// Prints one line and returns exit code 1. It serves both a missing runtime directory and a
// command that got no answer.
int noPlayer(const std::string& line) {
    std::fprintf(stderr, "kav-tool: %s\n", line.c_str());
    return 1;
}

int runRemote(Args args) {
    std::optional<int32_t> code;
    std::optional<std::string> name;
    std::string instance;
    for (size_t i = 0; i < args.size(); ++i) {
        // Tested before the positional arguments, so --instance may stand before, between or after
        // CODE and NAME.
        if (args[i] == "--instance") {
            if (i + 1 >= args.size()) return badArgument("--instance needs a player name");
            // The name is cut first and checked afterwards, so the check and the error message
            // both see the form that goes into the socket path.
            instance = cutInstanceName(args[++i]);
            if (!isValidInstanceName(instance))
                return badArgument("bad player name '" + instance + "'");
        } else if (!code) {
            int32_t value = 0;
            const std::string_view a = args[i];
            // The code is signed, so "-5" is read as a number and not as an option. Trailing text
            // or a value beyond 32 bits is refused.
            const auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), value);
            if (ec != std::errc() || end != a.data() + a.size() || a.empty())
                return badArgument("bad command code '" + std::string(a) + "'");
            code = value;
        } else if (!name) {
            name = std::string(args[i]);
        } else {
            return badArgument("remote takes CODE and at most one NAME");
        }
    }
    // The optional tells a missing code from code 0. In the same way a missing NAME reaches
    // sendRemoteCommand as nullopt, distinct from an empty one.
    if (!code) return badArgument("remote needs a command code");

    const std::string root = dataRoot();
    const platform::RuntimeDir runtime = platform::findRuntimeDir(root, kRuntimeLongestFileName);
    // Without a runtime directory there is no socket path to build, so this ends before anything
    // is sent.
    if (!runtime.ok()) return noPlayer("no player runs for " + root + " (" + runtime.error + ")");
    const InstanceAnswer answer = sendRemoteCommand(instanceSocketPath(runtime.path, instance),
                                                    *code, name, kAnswerTimeoutMs);
    // The result has meaning only when the status is answered; otherwise the error text is shown.
    if (answer.status != InstanceAnswer::Status::answered) return noPlayer(answer.error);
    // The player's result goes to stdout and does not affect the exit code, which is 0 for every
    // answer.
    std::printf("%d\n", int(answer.result));
    return 0;
}

const ToolCommandRegistrar registrar{{
    "remote",
    "remote CODE [NAME] [--instance NAME]   send a remote command to the running player, print "
    "its result",
    runRemote,
}};

} // namespace
} // namespace kav::tool
