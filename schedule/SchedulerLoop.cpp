/*
 * Runs one scheduling pass per wake-up and works out how long the owner may sleep. A pass offers
 * the projected start to announcements first, and to music only when that returns false. The
 * soonest wake becomes nextCheck_, which waitMs() turns into a delay.
 */
#include "schedule/SchedulerLoop.h"

#include "core/ItemDate.h"
#include "core/SettingKeys.h"
#include "schedule/AnnouncementSelection.h"
#include "schedule/MusicSelection.h"

namespace kav {
namespace {

constexpr int64_t kLongWaitMs = 900000;
constexpr int64_t kShortWaitMs = 200;
constexpr int64_t kMaxQueuedMs = 90000;
constexpr int32_t kMaxWakeSeconds = 900;

} // namespace

SchedulerLoop::SchedulerLoop(const ScheduleContext& ctx, const PlayerView& player)
    : announcementRecords_(ctx.announcementsFolder), musicRecords_(ctx.musicFolder), ctx_(ctx),
      player_(player), state_(SchedulerState::atStart(ctx.clock.now())),
      nextCheck_(ctx.clock.now()) {
    // Caches supplied by the caller win; otherwise the ctx_ copy points at this object's own
    // members.
    if (!ctx_.announcementRecords) ctx_.announcementRecords = &announcementRecords_;
    if (!ctx_.musicRecords) ctx_.musicRecords = &musicRecords_;
}

int64_t SchedulerLoop::waitMs() const {
    if (ctx_.playlist.count() > 0 || player_.playerStopped()) return kLongWaitMs;
    const int64_t d = nextCheck_ - ctx_.clock.now();
    if (d <= 0) return kShortWaitMs;
    if (d > kMaxWakeSeconds) return kLongWaitMs;
    // d is at least 1 here, so the result never falls below 700 ms; 10 seconds give 9700.
    return d * 1000 - 300;
}

int64_t SchedulerLoop::iterate() {
    if (player_.playerStopped()) return waitMs();
    const int64_t queued = ctx_.playlist.totalQueuedMs();
    // Leaves nextCheck_ as it was; exactly 90000 ms still gets a pass.
    if (queued > kMaxQueuedMs) return waitMs();

    // Plan for the moment at which an entry appended now would start.
    const int64_t ahead = player_.aheadMs(ctx_.playlist);
    const Moment projected = ctx_.clock.now() + ahead / 1000;
    const LocalDayTime local = localDayTime(projected);
    const int dayBit = 1 << local.weekday;

    int32_t nextWake = kMaxWakeSeconds;
    if (!selectAnnouncement(ctx_, state_, projected, local.secondsOfDay, dayBit, nextWake) &&
        readKey(ctx_.settingsFile, setting::autoSelectMusic))
        selectMusic(ctx_, state_, projected, local.secondsOfDay, dayBit, nextWake);

    // Nothing lowered it (or a bad record gave a time behind us): check again in 15 minutes.
    if (nextWake <= 0 || nextWake > kMaxWakeSeconds) nextWake = kMaxWakeSeconds;
    // Counted from the projected start, not the clock: 60 seconds ahead plus 900 is 960, which
    // waitMs() cuts to 15 minutes.
    nextCheck_ = projected + nextWake;
    return waitMs();
}

} // namespace kav
