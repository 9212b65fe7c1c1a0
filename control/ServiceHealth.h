#pragma once
// What a service manager hears of the player: ready once the start sequence has run, then
// a keep-alive with a one-line status at each look of the output watch while the engine
// is seen to advance (an output that should play takes frames, or none should play). While
// every output that should play is faulty nothing is told, so a manager with a watchdog
// restarts a player that cannot bring its sound back. The controller's thread calls it.
//
// The systemd form (sd_notify READY=1, WATCHDOG=1 and STATUS= from libsystemd, for a unit
// with WatchdogSec= and Restart=on-failure) belongs with the service unit and is not here.
#include <string_view>

namespace kav {

class ServiceHealth {
public:
    virtual ~ServiceHealth() = default;
    virtual void ready(std::string_view status) = 0;
    virtual void alive(std::string_view status) = 0;
};

} // namespace kav
