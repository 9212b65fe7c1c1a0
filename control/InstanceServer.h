#pragma once
// The receiving side of the instance socket in the running player. One thread takes the
// connections one at a time, checks the peer, reads the request and runs it on the
// player's dispatcher thread, waiting for the result before it answers: a hand-over or
// command is handled before the sender ends, and two never run at once.
#include "control/CommandTarget.h"
#include "core/Dispatcher.h"
#include "core/LogSink.h"
#include "platform/UnixSocketListener.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kav {

class InstanceServer {
public:
    // `log` (may be null) gets a line for each refused peer.
    InstanceServer(Dispatcher& dispatcher, CommandTarget& target, LogSink* log = nullptr);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Listens at `socketPath` (replacing a stale socket file) and starts serving. False,
    // with error(), when it cannot listen.
    bool start(std::string_view socketPath);
    const std::string& error() const { return error_; }

    // Stops serving and removes the socket. A request waiting for the dispatcher is
    // answered 0 and the target is no longer called. Call it on the dispatcher thread or
    // once the dispatcher no longer runs.
    void stop();

    // How long a peer may take to send its request and take its answer (5 s); set
    // before start().
    void setPeerTimeoutMs(int ms) { peerTimeoutMs_ = ms; }

private:
    struct Shared;
    struct Pending;

    void serve();
    void serveOne(platform::UnixSocket& socket);
    int32_t runOnDispatcher(std::function<int32_t(CommandTarget&)> work);

    Dispatcher& dispatcher_;
    LogSink* log_;
    std::shared_ptr<Shared> shared_;
    platform::UnixSocketListener listener_;
    std::string folder_;
    std::string error_;
    std::thread thread_;
    std::mutex mutex_;
    std::shared_ptr<Pending> pending_;
    bool stopping_ = false;
    int peerTimeoutMs_ = 5000;
};

} // namespace kav
