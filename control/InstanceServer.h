#pragma once
// The receiving side of the instance socket in the running player. One thread takes the
// connections and gives each a thread of its own, which checks the peer, reads the
// request and runs it on the player's dispatcher thread, waiting for the result before
// it answers: a hand-over or command is handled before the sender ends, two never run at
// once, and a client that says nothing holds up no other.
#include "control/CommandTarget.h"
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/LogSink.h"
#include "platform/UnixSocketListener.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kav {

class InstanceServer {
public:
    // `log` (may be null) gets a line for a refused peer, at most one per user and
    // minute of `clock`'s ticks.
    InstanceServer(Dispatcher& dispatcher, CommandTarget& target, LogSink* log = nullptr,
                   const Clock& clock = realClock());
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Listens at `socketPath` (replacing a stale socket file) and starts serving. False,
    // with error(), when it cannot listen.
    bool start(std::string_view socketPath);
    const std::string& error() const { return error_; }

    // Stops serving, ends every open connection and removes the socket. A request
    // waiting for the dispatcher is answered 0 and the target is no longer called. Call
    // it on the dispatcher thread or once the dispatcher no longer runs.
    void stop();

    // How long a peer may take to send its request and take its answer (5 s); set
    // before start().
    void setPeerTimeoutMs(int ms) { peerTimeoutMs_ = ms; }

    // Connections served at once; a further one waits to be taken until one ends.
    static constexpr size_t kMaxConnections = 16;
    // A refused user is logged again only after this many ms.
    static constexpr int64_t kRefusalLogMs = 60000;

private:
    struct Shared;
    struct Pending;
    struct Connection {
        platform::UnixSocket socket;
        std::thread thread;
        bool done = false;
    };

    void acceptLoop();
    void serveOne(platform::UnixSocket& socket);
    void refused(const std::optional<platform::PeerCredentials>& peer);
    // Runs `work` on the dispatcher and waits; its result, or 0 (and no text) when the
    // server stops first.
    int32_t runOnDispatcher(std::function<int32_t(CommandTarget&, std::string& text)> work,
                            std::string* text = nullptr);
    // Joins the connections that have ended; the caller holds mutex_.
    void reapLocked();

    Dispatcher& dispatcher_;
    LogSink* log_;
    const Clock& clock_;
    std::shared_ptr<Shared> shared_;
    platform::UnixSocketListener listener_;
    std::string folder_;
    std::string error_;
    std::thread acceptThread_;
    std::mutex mutex_;
    std::condition_variable connectionEnded_;
    std::list<Connection> connections_;
    std::vector<std::shared_ptr<Pending>> pending_;
    // The tick of the last refusal logged, per user (an unknown peer is UINT32_MAX).
    std::map<uint32_t, int64_t> lastRefusalLogged_;
    bool stopping_ = false;
    int peerTimeoutMs_ = 5000;
};

} // namespace kav
