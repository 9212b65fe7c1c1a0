/*
 * Carries one request to a running player and brings back its result. Both public functions encode
 * their payload and go through the same exchange: connect, send one message, wait for one reply.
 * Each failure returns early with a text that names the socket path, and only a well-formed result
 * sets the answered status.
 */
#include "control/InstanceClient.h"

#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/RemoteCommand.h"

#include <cerrno>
#include <cstring>

namespace kav {
namespace {

// The timeout is given to the send and to the receive separately, so it does not bound the whole
// exchange.
InstanceAnswer exchange(std::string_view socketPath, InstanceMessageKind kind,
                        std::span<const std::byte> payload, int timeoutMs) {
    InstanceAnswer answer;
    const std::string where(socketPath);
    platform::UnixSocket socket = platform::UnixSocket::connect(socketPath);
    if (!socket.isOpen()) {
        const int e = socket.lastError();
        // A socket file without a listener is what a player that died leaves behind.
        if (e == ENOENT || e == ECONNREFUSED) {
            // This status lets a caller tell an absent player from one that exists but cannot be
            // reached, such as when permission is denied.
            answer.status = InstanceAnswer::Status::noPlayer;
            answer.error = "no player answers at " + where;
        } else {
            answer.error = "cannot reach the player at " + where + ": " + std::strerror(e);
        }
        return answer;
    }
    if (!sendInstanceMessage(socket, kind, payload, timeoutMs)) {
        answer.error = "the player at " + where + " did not take the request";
        return answer;
    }
    ReceivedMessage reply = receiveInstanceMessage(socket, timeoutMs);
    // A reply counts only if it arrived whole, is of kind result and holds exactly 4 bytes;
    // anything else ends as no result.
    const auto result = reply.status == ReceivedMessage::Status::ok &&
                                reply.header.kind == uint32_t(InstanceMessageKind::result)
                            ? decodeResult(reply.payload)
                            : std::nullopt;
    if (!result) {
        answer.error = socket.lastError() == ETIMEDOUT
                           ? "the player at " + where + " did not answer in time"
                           : "the player at " + where + " closed the connection unanswered";
        return answer;
    }
    answer.status = InstanceAnswer::Status::answered;
    answer.result = *result;
    return answer;
}

} // namespace

InstanceAnswer handOverCommandLine(std::string_view socketPath, std::span<const std::string> argv,
                                   int timeoutMs) {
    // The encoded vector is a temporary that lives until exchange returns, so the span over it
    // stays valid throughout.
    return exchange(socketPath, InstanceMessageKind::handover, encodeHandover(argv), timeoutMs);
}

InstanceAnswer sendRemoteCommand(std::string_view socketPath, int32_t code,
                                 const std::optional<std::string>& name, int timeoutMs) {
    return exchange(socketPath, InstanceMessageKind::remoteCommand, encodeRemoteCommand(code, name),
                    timeoutMs);
}

} // namespace kav
