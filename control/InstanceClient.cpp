/*
 * Sends one request to a running player and turns whatever comes back into an InstanceAnswer. The
 * three public calls differ only in message kind, payload and expected reply; exchange() connects,
 * sends, waits for one reply and sorts the failures into noPlayer and failed. Nothing is kept
 * between calls.
 */
#include "control/InstanceClient.h"

#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/RemoteCommand.h"

#include <cerrno>
#include <cstring>

namespace kav {
namespace {

// One request and its reply of kind `replyKind`, whose payload goes to `reply` when given
// (else it must be a result).
InstanceAnswer exchange(std::string_view socketPath, InstanceMessageKind kind,
                        std::span<const std::byte> payload, int timeoutMs,
                        std::string* replyText = nullptr) {
    // The status starts as failed, so a branch that returns early may fill in the error alone.
    InstanceAnswer answer;
    const std::string where(socketPath);
    platform::UnixSocket socket = platform::UnixSocket::connect(socketPath);
    if (!socket.isOpen()) {
        const int e = socket.lastError();
        // A socket file without a listener is what a player that died leaves behind.
        if (e == ENOENT || e == ECONNREFUSED) {
            answer.status = InstanceAnswer::Status::noPlayer;
            answer.error = "no player answers at " + where;
        } else {
            // Any other errno, such as EACCES, leaves the status at failed: a player may well be
            // there.
            answer.error = "cannot reach the player at " + where + ": " + std::strerror(e);
        }
        return answer;
    }
    if (!sendInstanceMessage(socket, kind, payload, timeoutMs)) {
        answer.error = "the player at " + where + " did not take the request";
        return answer;
    }
    ReceivedMessage reply = receiveInstanceMessage(socket, timeoutMs);
    const bool ok = reply.status == ReceivedMessage::Status::ok;
    std::optional<int32_t> result;
    // A reply counts only when its kind fits the request: a status for a caller that gave
    // replyText, otherwise a result. Anything else leaves `result` empty and ends as failed.
    if (ok && replyText && reply.header.kind == uint32_t(InstanceMessageKind::status)) {
        replyText->assign(reinterpret_cast<const char*>(reply.payload.data()),
                          reply.payload.size());
        // A status reply carries no number of its own, so 1 stands for success.
        result = 1;
    } else if (ok && !replyText && reply.header.kind == uint32_t(InstanceMessageKind::result)) {
        // Stays empty unless the payload is exactly 4 bytes.
        result = decodeResult(reply.payload);
    }
    // Tests for a missing reply, not for zero: a result of 0 is an answer and goes on to
    // `answered`.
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
    return exchange(socketPath, InstanceMessageKind::handover, encodeHandover(argv), timeoutMs);
}

InstanceAnswer requestPlayerStatus(std::string_view socketPath, std::string& text, int timeoutMs) {
    return exchange(socketPath, InstanceMessageKind::statusRequest, {}, timeoutMs, &text);
}

InstanceAnswer sendRemoteCommand(std::string_view socketPath, int32_t code,
                                 const std::optional<std::string>& name, int timeoutMs) {
    return exchange(socketPath, InstanceMessageKind::remoteCommand, encodeRemoteCommand(code, name),
                    timeoutMs);
}

} // namespace kav
