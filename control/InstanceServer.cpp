/*
 * Takes requests from a local socket, runs them on the dispatcher thread and answers each with one
 * number. start() opens the listener and launches a thread that loops in serve(). For each
 * connection serveOne() checks the peer, decodes the message and hands a closure to
 * runOnDispatcher(), which posts it and sleeps until it has run or stop() gives it up. The threads
 * share `Shared`, which holds the target, and `Pending`, which holds the outcome of the request
 * under way. Tasks own both through shared_ptr, so one that runs late still finds them alive.
 */
#include "control/InstanceServer.h"

#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/RemoteCommand.h"
#include "platform/UnixSocketPeer.h"

#include <condition_variable>
#include <cstring>
#include <filesystem>

namespace kav {

// What a posted task may still reach after the server is gone.
struct InstanceServer::Shared {
    std::atomic<CommandTarget*> target;
};

// Lock order: stop() takes this mutex while it holds the server's mutex_, so code that holds this
// one must not go on to take mutex_. runOnDispatcher() leaves its wait scope before it locks
// mutex_ for that reason.
struct InstanceServer::Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int32_t result = 0;
};

InstanceServer::InstanceServer(Dispatcher& dispatcher, CommandTarget& target, LogSink* log)
    : dispatcher_(dispatcher), log_(log), shared_(std::make_shared<Shared>()) {
    shared_->target = &target;
}

InstanceServer::~InstanceServer() {
    stop();
}

bool InstanceServer::start(std::string_view socketPath) {
    if (thread_.joinable()) return true;
    if (!listener_.listen(socketPath)) {
        error_ = "cannot listen at " + std::string(socketPath) + ": " +
                 std::strerror(listener_.lastError());
        return false;
    }
    folder_ = std::filesystem::path(socketPath).parent_path().string();
    if (folder_.empty()) folder_ = ".";
    thread_ = std::thread([this] { serve(); });
    return true;
}

void InstanceServer::stop() {
    // Cleared first, so a task still in the dispatcher's queue loads null and yields 0 instead of
    // calling the target.
    shared_->target = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (pending_) {
            std::lock_guard p(pending_->mutex);
            // The serving thread may be asleep waiting for a task that the caller, being the
            // dispatcher thread, cannot run while it sits in join(). Without this the two would
            // wait for each other.
            pending_->abandoned = true;
            pending_->done.notify_all();
        }
    }
    listener_.wake();
    if (thread_.joinable()) thread_.join();
    listener_.close();
}

void InstanceServer::serve() {
    for (;;) {
        platform::UnixSocket socket = listener_.accept();
        if (!socket.isOpen()) return;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        serveOne(socket);
    }
}

void InstanceServer::serveOne(platform::UnixSocket& socket) {
    const auto peer = socket.peer();
    if (!peer || !platform::peerAllowedInFolder(*peer, folder_)) {
        if (log_) {
            log_->systemLog(peer ? "Refused a request of user " + std::to_string(peer->uid) +
                                       " on the player socket"
                                 : std::string("Refused a request of an unknown peer on the "
                                               "player socket"));
        }
        return;
    }
    ReceivedMessage request = receiveInstanceMessage(socket, peerTimeoutMs_);
    // A broken exchange gets no reply. A message with an unknown kind or an undecodable payload is
    // still answered, with 0.
    if (request.status == ReceivedMessage::Status::failed) return;
    int32_t result = 0;
    if (request.status == ReceivedMessage::Status::ok) {
        if (request.header.kind == uint32_t(InstanceMessageKind::handover)) {
            if (auto args = decodeHandover(request.payload)) {
                result = runOnDispatcher(
                    [args = std::move(*args)](CommandTarget& t) { return t.onHandover(args); });
            }
        } else if (request.header.kind == uint32_t(InstanceMessageKind::remoteCommand)) {
            if (auto command = decodeRemoteCommand(request.payload)) {
                result = runOnDispatcher([command = std::move(*command)](CommandTarget& t) {
                    return t.onRemoteCommand(command.code, command.name);
                });
            }
        }
    }
    const auto payload = encodeResult(result);
    sendInstanceMessage(socket, InstanceMessageKind::result, payload, peerTimeoutMs_);
}

int32_t InstanceServer::runOnDispatcher(std::function<int32_t(CommandTarget&)> work) {
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(mutex_);
        // Tested and registered under the one lock in which stop() sets the flag, so either stop()
        // finds `pending_` and abandons it, or this request sees the flag and is never posted.
        if (stopping_) return 0;
        pending_ = pending;
    }
    dispatcher_.post([shared = shared_, pending, work = std::move(work)] {
        int32_t result = 0;
        if (CommandTarget* target = shared->target.load()) {
            try {
                result = work(*target);
            } catch (...) {
                result = 0; // a failing handler answers "not done"; the player goes on
            }
        }
        std::lock_guard lock(pending->mutex);
        pending->finished = true;
        pending->result = result;
        pending->done.notify_all();
    });
    int32_t result = 0;
    {
        std::unique_lock lock(pending->mutex);
        pending->done.wait(lock, [&] { return pending->finished || pending->abandoned; });
        result = pending->finished ? pending->result : 0;
    }
    std::lock_guard lock(mutex_);
    pending_.reset();
    return result;
}

} // namespace kav
