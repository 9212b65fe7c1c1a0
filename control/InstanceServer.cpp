/*
 * Serves the instance socket with three kinds of thread: the accept thread takes connections, a
 * thread per connection reads the request and writes the reply, and the dispatcher thread runs the
 * handlers. runOnDispatcher() links the last two: it posts the work and sleeps on a Pending until
 * the task finishes or stop() abandons it. mutex_ guards the connections, the pending list, the
 * refusal times and the stop flag. Posted tasks share ownership of Shared and Pending and never
 * touch the server itself, so they may run after it is gone.
 */
#include "control/InstanceServer.h"

#include "control/Handover.h"
#include "control/InstanceChannel.h"
#include "control/RemoteCommand.h"
#include "platform/UnixSocketPeer.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace kav {

// What a posted task may still reach after the server is gone.
struct InstanceServer::Shared {
    std::atomic<CommandTarget*> target;
};

// One request on its way through the dispatcher, shared by the waiting connection thread, the
// posted task and stop(). Either `finished` or `abandoned` ends the wait; `result` and `text`
// count only with `finished`.
struct InstanceServer::Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int32_t result = 0;
    std::string text;
};

InstanceServer::InstanceServer(Dispatcher& dispatcher, CommandTarget& target, LogSink* log,
                               const Clock& clock)
    : dispatcher_(dispatcher), log_(log), clock_(clock), shared_(std::make_shared<Shared>()) {
    shared_->target = &target;
}

InstanceServer::~InstanceServer() {
    stop();
}

bool InstanceServer::start(std::string_view socketPath) {
    if (acceptThread_.joinable()) return true;
    if (!listener_.listen(socketPath)) {
        error_ = "cannot listen at " + std::string(socketPath) + ": " +
                 std::strerror(listener_.lastError());
        return false;
    }
    // Set before the thread starts, because connection threads read it without a lock. For a bare
    // "KAV.sock" the parent is empty and becomes ".".
    folder_ = std::filesystem::path(socketPath).parent_path().string();
    if (folder_.empty()) folder_ = ".";
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void InstanceServer::stop() {
    // Comes first, so that tasks still queued find no target and answer 0. It relies on the caller
    // being the dispatcher thread, or on that thread having ended: otherwise a handler could be
    // running at this moment.
    shared_->target = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const auto& pending : pending_) {
            std::lock_guard p(pending->mutex);
            pending->abandoned = true;
            pending->done.notify_all();
        }
        // Wakes every connection that waits for its peer; one that waited for the
        // dispatcher can still send its 0.
        for (Connection& c : connections_) c.socket.stopReceiving();
        connectionEnded_.notify_all();
    }
    listener_.wake();
    // Joined before the list is taken, since the accept thread is the one that adds to it.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::list<Connection> left;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined without it, as a connection thread needs mutex_ for
        // its last step. The swap moves no element, so the references those threads hold stay
        // valid.
        left.swap(connections_);
    }
    for (Connection& c : left)
        if (c.thread.joinable()) c.thread.join();
    listener_.close();
}

void InstanceServer::reapLocked() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        // It has marked itself done as its last step under the lock: the join is short.
        it->thread.join();
        it = connections_.erase(it);
    }
}

void InstanceServer::acceptLoop() {
    for (;;) {
        platform::UnixSocket socket = listener_.accept();
        if (!socket.isOpen()) return;
        std::unique_lock lock(mutex_);
        // The predicate joins ended connections before it counts, so a finished one frees its
        // place. With 16 open, the 17th is already accepted but stays unread until one ends.
        connectionEnded_.wait(lock, [this] {
            reapLocked();
            return stopping_ || connections_.size() < kMaxConnections;
        });
        if (stopping_) return;
        // The list keeps this reference valid while other elements come and go. The lock is held
        // until the thread member is assigned, so a quick connection cannot mark itself done
        // before there is a thread to join.
        Connection& c = connections_.emplace_back();
        c.socket = std::move(socket);
        c.thread = std::thread([this, &c] {
            serveOne(c.socket);
            std::lock_guard done(mutex_);
            c.socket.close(); // the peer sees the end now, not when the thread is reaped
            c.done = true;
            connectionEnded_.notify_all();
        });
    }
}

void InstanceServer::refused(const std::optional<platform::PeerCredentials>& peer) {
    if (!log_) return;
    const uint32_t user = peer ? peer->uid : UINT32_MAX;
    const int64_t now = clock_.tickMs();
    {
        std::lock_guard lock(mutex_);
        // try_emplace leaves an existing entry alone. With a line logged at tick 1000, a refusal
        // at 60999 is dropped, and one at 61000 is logged and starts the next minute.
        auto [it, first] = lastRefusalLogged_.try_emplace(user, now);
        if (!first) {
            // A peer that keeps trying would fill the System Log.
            if (now - it->second < kRefusalLogMs) return;
            it->second = now;
        }
    }
    log_->systemLog(peer ? "Refused a request of user " + std::to_string(peer->uid) +
                               " on the player socket"
                         : std::string("Refused a request of an unknown peer on the "
                                       "player socket"));
}

void InstanceServer::serveOne(platform::UnixSocket& socket) {
    const auto peer = socket.peer();
    if (!peer || !platform::peerAllowedInFolder(*peer, folder_)) {
        refused(peer);
        return;
    }
    ReceivedMessage request = receiveInstanceMessage(socket, peerTimeoutMs_);
    if (request.status == ReceivedMessage::Status::failed) return;
    int32_t result = 0;
    if (request.status == ReceivedMessage::Status::ok) {
        if (request.header.kind == uint32_t(InstanceMessageKind::handover)) {
            if (auto args = decodeHandover(request.payload)) {
                result = runOnDispatcher([args = std::move(*args)](CommandTarget& t, std::string&) {
                    return t.onHandover(args);
                });
            }
        } else if (request.header.kind == uint32_t(InstanceMessageKind::remoteCommand)) {
            if (auto command = decodeRemoteCommand(request.payload)) {
                result = runOnDispatcher(
                    [command = std::move(*command)](CommandTarget& t, std::string&) {
                        return t.onRemoteCommand(command.code, command.name);
                    });
            }
        } else if (request.header.kind == uint32_t(InstanceMessageKind::statusRequest)) {
            std::string text;
            // The returned number is not used. If the server stops first or the handler throws,
            // the text stays empty and still goes out as a status message.
            runOnDispatcher(
                [](CommandTarget& t, std::string& out) {
                    out = t.onStatusRequest();
                    return 1;
                },
                &text);
            const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
            sendInstanceMessage(socket, InstanceMessageKind::status, bytes, peerTimeoutMs_);
            return;
        }
    }
    // The result is still 0 for an oversized request, an unknown kind or a payload that does not
    // decode, so these get a reply too.
    const auto payload = encodeResult(result);
    sendInstanceMessage(socket, InstanceMessageKind::result, payload, peerTimeoutMs_);
}

int32_t
InstanceServer::runOnDispatcher(std::function<int32_t(CommandTarget&, std::string& text)> work,
                                std::string* text) {
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(mutex_);
        // Test and entry share one lock: either stop() finds this Pending and abandons it, or the
        // request sees the flag here. With two locks, a request could slip in between and never be
        // woken.
        if (stopping_) return 0;
        pending_.push_back(pending);
    }
    dispatcher_.post([shared = shared_, pending, work = std::move(work)] {
        int32_t result = 0;
        std::string out;
        if (CommandTarget* target = shared->target.load()) {
            try {
                result = work(*target, out);
            } catch (...) {
                result = 0; // a failing handler answers "not done"; the player goes on
                out.clear();
            }
        }
        std::lock_guard lock(pending->mutex);
        pending->finished = true;
        pending->result = result;
        pending->text = std::move(out);
        pending->done.notify_all();
    });
    int32_t result = 0;
    {
        std::unique_lock lock(pending->mutex);
        pending->done.wait(lock, [&] { return pending->finished || pending->abandoned; });
        result = pending->finished ? pending->result : 0;
        if (text && pending->finished) *text = std::move(pending->text);
    }
    // Locked only after the Pending's mutex is released: stop() takes mutex_ first and then that
    // one, so holding both here in the other order could deadlock.
    std::lock_guard lock(mutex_);
    std::erase(pending_, pending);
    return result;
}

} // namespace kav
