#pragma once
// The sending side of the instance socket: a second copy handing over its command line,
// and kav-tool sending a remote command. Each call is one connection, one request and
// one reply, and waits for the running player to have handled the request.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kav {

struct InstanceAnswer {
    enum class Status {
        answered, // the player handled the request; `result` is its answer
        noPlayer, // nobody listens on the socket
        failed,   // a player is there but the exchange broke off or timed out
    };
    Status status = Status::failed;
    int32_t result = 0;
    std::string error; // one line, for noPlayer and failed
};

// Hands the first 128 arguments (argv[0] the program path) to the player at `socketPath`.
InstanceAnswer handOverCommandLine(std::string_view socketPath, std::span<const std::string> argv,
                                   int timeoutMs);

// Asks the player at `socketPath` for its status; answered: `text` holds it (PlayerStatus.h).
InstanceAnswer requestPlayerStatus(std::string_view socketPath, std::string& text, int timeoutMs);

// Sends remote command `code` with an optional name (cut at 260 bytes).
InstanceAnswer sendRemoteCommand(std::string_view socketPath, int32_t code,
                                 const std::optional<std::string>& name, int timeoutMs);

} // namespace kav
