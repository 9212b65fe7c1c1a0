/*
 * Runs a whole player on one thread against a virtual clock. The constructor sets the controller
 * up for manual driving, with optional WAV taps in front of the devices. From then on, settle runs
 * everything due at the present tick without moving time, and runFor alternates it with jumps to
 * the next event. Clock and devices move only in advance, so both stay on one timeline.
 */
#include "control/SimulatedPlayer.h"

#include "control/SteppedScheduler.h"

#include <algorithm>
#include <filesystem>

namespace kav {

SimulatedPlayer::SimulatedPlayer(SimulationOptions options)
    : clock_(options.startMs), dispatcher_(clock_), devices_(options.devices) {
    platform::VirtualPcmBehaviour behaviour;
    behaviour.keepSamples = options.keepSamples;
    for (int d = -1; d < options.devices; ++d) devices_.setBehaviour(d, behaviour);

    ControllerSetup setup;
    setup.dataRoot = options.dataRoot;
    setup.instanceName = options.instanceName;
    setup.drive = WaveOutPlayer::Drive::manual;
    setup.steppedScheduler = true;
    setup.foregroundUpdates = true;
    setup.screenFlash = options.screenFlash;
    setup.serviceHealth = options.serviceHealth;
    setup.runPlugins = false;
    if (!options.renderFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.renderFolder, ec);
        // Numbered as the players number devices: device1.wav for the first zone pair.
        for (int d = 0; d < kOutputPlayers; ++d) {
            const std::string file = (std::filesystem::path(options.renderFolder) /
                                      ("device" + std::to_string(d + 1) + ".wav"))
                                         .string();
            taps_.push_back(std::make_unique<RenderTapBackend>(devices_, clock_, file));
            // The controller gets a plain pointer; taps_ keeps the ownership, so the taps must
            // outlive the controller.
            setup.playerBackends[size_t(d)] = taps_.back().get();
        }
    }
    ControllerView& view = options.view ? *options.view : headless_;
    controller_ =
        std::make_unique<PlayerController>(std::move(setup), clock_, dispatcher_, devices_, view);
}

SimulatedPlayer::~SimulatedPlayer() {
    // The controller goes first, as it was given pointers to the taps.
    controller_.reset();
    taps_.clear();
}

void SimulatedPlayer::start(const std::vector<std::string>& argv) {
    controller_->start();
    settle();
    controller_->onCommandLine(argv);
    settle();
}

bool SimulatedPlayer::anyPlaying() {
    for (int d = 0; d < kOutputPlayers; ++d) {
        if (controller_->output(d).isOpen()) return true;
    }
    return false;
}

void SimulatedPlayer::settle() {
    // The players fill until their queues are full, so they are pumped again only once
    // something else has run (a task may have opened, reset or stopped one).
    bool pump = true;
    for (;;) {
        size_t moved = dispatcher_.runPending();
        moved += dispatcher_.runDue();
        // Work done by the scheduler counts as movement, so another round follows for whatever it
        // posted.
        if (SteppedScheduler* s = controller_->steppedScheduler(); s && s->runIfDue()) ++moved;
        if (pump || moved > 0) controller_->pump();
        pump = false;
        // Ends only after a round in which nothing ran and nothing is pending. A task that keeps
        // posting another would hold the loop here.
        if (moved == 0 && dispatcher_.pendingCount() == 0) return;
    }
}

void SimulatedPlayer::advance(int64_t ms) {
    clock_.advanceMs(ms);
    devices_.advanceMs(ms);
}

void SimulatedPlayer::runFor(int64_t ms) {
    // A negative time, as runUntil passes for a moment already gone, becomes zero: what is due now
    // runs and the clock stays.
    const int64_t end = clock_.tickMs() + std::max<int64_t>(ms, 0);
    settle();
    while (!controller_->ended() && clock_.tickMs() < end) {
        const int64_t now = clock_.tickMs();
        int64_t next = end;
        if (auto timer = dispatcher_.nextDeadlineMs()) next = std::min(next, *timer);
        if (SteppedScheduler* s = controller_->steppedScheduler())
            next = std::min(next, s->deadlineMs());
        // At tick 250 with a timer at 900 and the end at 1000, a silent player jumps straight to
        // 900, while a playing one goes to 350 first.
        if (anyPlaying()) next = std::min(next, now + kDeviceStepMs);
        // At least 1 ms, since a deadline at or before the present tick would otherwise leave the
        // clock standing and the loop endless.
        advance(std::max<int64_t>(next - now, 1));
        settle();
    }
}

// Settles before the shutdown so that work already due still runs, and after it for the tasks the
// shutdown leaves behind.
void SimulatedPlayer::finish() {
    settle();
    controller_->shutdown();
    settle();
}

} // namespace kav
