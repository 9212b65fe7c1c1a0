/*
 * Tells a notifier that the player is ready, still advancing, and what it is doing. After start,
 * each tick takes one reading, lets HealthRule compare it with the reading before, passes on what
 * is due and arms the timer for the next tick. readHealth makes such a reading from the outputs
 * and the status display.
 */
#include "control/ServiceHealth.h"

#include "control/PlayerController.h"

namespace kav {
namespace {

constexpr int64_t kStatusOnlyMs = 10000;

} // namespace

bool HealthRule::alive(const HealthReading& r) {
    // False only when both this reading and the last were playing and the frame sum stood still:
    // 4800 then 4800 fails, 4800 then 9600 passes. A sum that drops also counts as movement.
    const bool moved = !wasPlaying_ || !r.playing || r.frames != frames_;
    wasPlaying_ = r.playing;
    frames_ = r.frames;
    return moved;
}

ServiceHealth::ServiceHealth(Dispatcher& dispatcher, std::function<HealthReading()> read,
                             HealthNotifier notifier, int64_t periodMs)
    : dispatcher_(dispatcher), read_(std::move(read)), notifier_(std::move(notifier)),
      periodMs_(periodMs) {}

ServiceHealth::~ServiceHealth() {
    // The timer's callback holds this, so it must not outlive the object.
    if (started_) dispatcher_.killTimer(kServiceHealthTimer);
}

void ServiceHealth::start() {
    started_ = true;
    if (notifier_.ready) notifier_.ready();
    tick();
}

void ServiceHealth::tick() {
    const HealthReading r = read_();
    if (rule_.alive(r) && periodMs_ > 0 && notifier_.keepAlive) notifier_.keepAlive();
    // Sent only when the text differs from the last one sent.
    if (r.status != lastStatus_ && notifier_.status) {
        lastStatus_ = r.status;
        notifier_.status(r.status);
    }
    // Without a keep-alive period the ticks go on at the slower rate, for the status alone.
    dispatcher_.startTimer(kServiceHealthTimer, periodMs_ > 0 ? periodMs_ : kStatusOnlyMs,
                           [this] { tick(); });
}

HealthReading readHealth(PlayerController& player) {
    HealthReading r;
    for (int i = 0; i < player.zonePairs(); ++i) {
        if (const auto played = player.output(i).playedFrames()) {
            r.playing = true;
            // Summed over the zone pairs, so one advancing output is enough to change the total.
            r.frames += played->frames;
        }
    }
    const StatusDisplay::Snapshot s = player.statusSnapshot();
    if (player.playerStopped())
        r.status = "Stopped";
    else if (s.title.empty())
        r.status = "Playing";
    else
        r.status = std::string(s.state == StatusDisplay::kAnnouncement ? "Announcement: "
                                                                         : "Music: ") +
                   s.title;
    return r;
}

} // namespace kav
