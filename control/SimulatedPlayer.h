#pragma once
// The player on a virtual clock: the same controller, engine, scheduler iteration and
// output players, with `virtual` sound devices, run as a single-threaded discrete-event
// loop. Each step runs the posted tasks and due timers, the scheduler iteration when it
// was woken or its wait has ended, and the players' fill and completion work; then the
// clock moves to the next event (a timer, the scheduler's wait, or the next 100 ms a
// playing device needs to finish a block). Nothing depends on real time, so the same
// inputs give the same logs.
#include "control/HeadlessView.h"
#include "control/PlayerController.h"
#include "control/RenderTapBackend.h"
#include "core/Clock.h"
#include "core/ManualDispatcher.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace kav {

class ServiceHealth;

struct SimulationOptions {
    std::string dataRoot;     // the default player's data folder
    std::string instanceName; // "" for the default player
    int64_t startMs = 0;      // wall-clock start, ms since 1970
    // When set, each output player's sound goes to <renderFolder>/device<d + 1>.wav as well
    // (device1.wav for the first zone pair), one continuous file for the whole run.
    std::string renderFolder;
    // Keep what the virtual devices play in memory (tests that look at the sound).
    bool keepSamples = false;
    int devices = 8;
    // The view; null: a HeadlessView that writes notices to the System Log only.
    ControllerView* view = nullptr;
    // Where announcement scripts are shown; null: nowhere.
    ScreenFlash* screenFlash = nullptr;
    // Told of the start and kept alive; null: nobody.
    ServiceHealth* serviceHealth = nullptr;
};

class SimulatedPlayer {
public:
    // A device finishes a block of 100 ms; the loop never steps further while one plays.
    static constexpr int64_t kDeviceStepMs = 100;

    explicit SimulatedPlayer(SimulationOptions options);
    ~SimulatedPlayer();
    SimulatedPlayer(const SimulatedPlayer&) = delete;
    SimulatedPlayer& operator=(const SimulatedPlayer&) = delete;

    // The start sequence, then the player's own command line (argv[0] is the program).
    void start(const std::vector<std::string>& argv = {"kav"});
    // Runs until `ms` of virtual time have passed, or the program has ended.
    void runFor(int64_t ms);
    // Runs until the clock reaches the wall-clock moment `ms` (ms since 1970).
    void runUntil(int64_t wallMs) { runFor(wallMs - clock_.nowMs()); }
    // Runs everything that is due now, until nothing moves.
    void settle();
    // The end sequence, unless the program has ended already.
    void finish();

    PlayerController& controller() { return *controller_; }
    VirtualClock& clock() { return clock_; }
    ManualDispatcher& dispatcher() { return dispatcher_; }
    platform::VirtualPcmDeviceBackend& devices() { return devices_; }
    // Virtual milliseconds since construction.
    int64_t elapsedMs() const { return clock_.tickMs(); }

private:
    bool anyPlaying();
    void advance(int64_t ms);

    VirtualClock clock_;
    ManualDispatcher dispatcher_;
    platform::VirtualPcmDeviceBackend devices_;
    std::vector<std::unique_ptr<RenderTapBackend>> taps_;
    HeadlessView headless_{false};
    std::unique_ptr<PlayerController> controller_;
};

} // namespace kav
