#pragma once
// The service's health for the service manager: ready once the player runs, then a
// keep-alive at the manager's pace only while the player proves it advances (outputs that
// play have played more frames since the last look, or nothing is meant to play), and a
// status line with what plays. A player whose loop or outputs hang sends nothing, and the
// manager restarts it.
#include "core/Dispatcher.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kav {

class PlayerController;

inline constexpr int kServiceHealthTimer = 31;

struct HealthReading {
    bool playing = false;  // some output is meant to play
    int64_t frames = 0;    // frames played by the outputs that play
    std::string status;    // what plays
};

// The decision alone: alive when nothing plays or the frames moved on.
class HealthRule {
public:
    bool alive(const HealthReading& reading);

private:
    bool wasPlaying_ = false;
    int64_t frames_ = -1;
};

// What is told to the manager (platform::ServiceNotify in the program).
struct HealthNotifier {
    std::function<void()> ready;
    std::function<void()> keepAlive;
    std::function<void(const std::string&)> status;
};

class ServiceHealth {
public:
    // `periodMs` 0: the manager keeps no watch; only readiness and the status are sent,
    // the status every 10 s.
    ServiceHealth(Dispatcher& dispatcher, std::function<HealthReading()> read,
                  HealthNotifier notifier, int64_t periodMs);
    ~ServiceHealth();

    void start();
    void tick();

private:
    Dispatcher& dispatcher_;
    std::function<HealthReading()> read_;
    HealthNotifier notifier_;
    int64_t periodMs_;
    HealthRule rule_;
    std::string lastStatus_;
    bool started_ = false;
};

// What the controller's outputs and status display say now.
HealthReading readHealth(PlayerController& player);

} // namespace kav
