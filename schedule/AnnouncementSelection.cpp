#include "schedule/AnnouncementSelection.h"

#include "core/ItemRecord.h"
#include "core/RecordCache.h"
#include "core/SettingKeys.h"

#include <climits>
#include <optional>
#include <string>

namespace kav {
namespace {

constexpr int32_t kDay = 86400;
constexpr int32_t kCatchUpLimit = 1800;

// Forward distance on a 24-hour circle, 0 to 86399, so a window over midnight is measured
// correctly: from 86000 to 100 gives 500.
int32_t secondsAfter(int32_t from, int32_t to) {
    return static_cast<int32_t>(((int64_t{to} - from) % kDay + kDay) % kDay);
}

struct Pick {
    std::string path;
    PickKind kind = PickKind::none;
    int best = INT_MAX;
    Moment playAt = 0;
    Moment occurredAt = 0; // the moment the picked exact time came

    // Whether a candidate of this order whose time came at `occurred` goes before the pick.
    bool ranksAfter(int order, Moment occurred) const {
        return order < best || (order == best && occurred < occurredAt);
    }
    void take(const std::string& record, PickKind k, int order, Moment at = 0,
              Moment occurred = 0) {
        path = record;
        kind = k;
        best = order;
        playAt = at;
        occurredAt = occurred;
    }
};

} // namespace

bool selectAnnouncement(const ScheduleContext& ctx, SchedulerState& state, Moment now,
                        int32_t timeOfDay, int dayBit, int32_t& nextWake) {
    Pick pick;

    // A projection that went back (the item playing was cut, the clock was set back a
    // little) finds its times handled already: nothing is handled twice.
    const bool behind =
        timeOfDay != state.handledTo && secondsAfter(timeOfDay, state.handledTo) <= kCatchUpLimit;
    // Exact times missed by more than half an hour are dropped, not played in a burst.
    if (!behind && secondsAfter(state.handledTo, timeOfDay) > kCatchUpLimit)
        state.handledTo = timeOfDay;
    if (secondsAfter(state.previousHandledTo, state.handledTo) > kCatchUpLimit)
        state.previousHandledTo = state.handledTo;

    bool sequenceDue = false;
    if (readKey(ctx.settingsFile, setting::sequence)) {
        if (state.lastAnnouncementAt > now) state.lastAnnouncementAt = now; // clock went back
        const int64_t interval = readKey(ctx.settingsFile, setting::sequenceIntervalSecs);
        const int64_t elapsed = now - state.lastAnnouncementAt;
        if (elapsed >= interval) {
            sequenceDue = true;
            if (interval > 0 && interval < nextWake) nextWake = static_cast<int32_t>(interval);
        } else if (interval - elapsed > 0 && interval - elapsed < nextWake) {
            nextWake = static_cast<int32_t>(interval - elapsed);
        }
    }

    // Each rotation candidate is tested against the tick count plus 40 per candidate met
    // before it, so the remainders mod 100 run through a five-step cycle.
    uint32_t accumulator = static_cast<uint32_t>(ctx.clock.tickMs());

    // The moment of the end of the catch-up window, which occurrences in it are told from.
    const Moment handledAt = behind ? now + secondsAfter(timeOfDay, state.handledTo)
                                    : now - secondsAfter(state.handledTo, timeOfDay);
    // Timed picks go by order, then by when their time came, then by the enumeration; a
    // catch-up pick must come after the last timed pick in that same order.
    bool pastLastTimed = false;
    std::optional<RecordCache> own;
    RecordCache& records = ctx.announcementRecords ? *ctx.announcementRecords
                                                   : own.emplace(ctx.announcementsFolder, false);
    records.refresh();
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string& record = records.path(i);
        const bool afterLastTimed = pastLastTimed;
        if (record == state.lastTimedRecord) pastLastTimed = true;
        ctx.countRecordOpened();
        if (ctx.passedOver(record)) continue;
        const ItemValues& v = records.values(i);
        const int timeCount = v.autoplayCount;
        if (timeCount <= 0 && !sequenceDue) continue;
        if (!isScheduleValidAt(v.scheduling, now, timeOfDay, dayBit)) {
            // An exact time that came while the announcement was not valid is a play it
            // missed, for the play history.
            if (ctx.dueNotPlayed && timeCount > 0 && !behind &&
                autoplayTimeInWindow(v.autoplayTimes, state.handledTo, timeOfDay))
                ctx.dueNotPlayed(record,
                                 autoplayOccurrence(v.autoplayTimes, now, state.handledTo,
                                                    timeOfDay),
                                 "not valid");
            continue;
        }
        const int order = v.annOrder;

        if (timeCount > 0) {
            if (autoplayTimeInWindow(v.autoplayTimes, state.previousHandledTo, state.handledTo)) {
                const Moment occurred = autoplayOccurrence(
                    v.autoplayTimes, handledAt, state.previousHandledTo, state.handledTo);
                const bool afterLast =
                    order > state.lastTimedOrder ||
                    (order == state.lastTimedOrder && !state.lastTimedRecord.empty() &&
                     (occurred > state.lastTimedAt ||
                      (occurred == state.lastTimedAt && afterLastTimed)));
                if (afterLast &&
                    (pick.kind != PickKind::catchUp || pick.ranksAfter(order, occurred))) {
                    // A time caught up that comes later than the last one keeps its moment;
                    // one at the same moment follows it.
                    const Moment at = v.exactTime && occurred > state.lastTimedAt ? occurred : 0;
                    pick.take(record, PickKind::catchUp, order, at, occurred);
                    sequenceDue = false;
                }
            }
            if (!behind && pick.kind != PickKind::catchUp &&
                autoplayTimeInWindow(v.autoplayTimes, state.handledTo, timeOfDay)) {
                const Moment occurred =
                    autoplayOccurrence(v.autoplayTimes, now, state.handledTo, timeOfDay);
                if (pick.kind != PickKind::timed || pick.ranksAfter(order, occurred)) {
                    pick.take(record, PickKind::timed, order, v.exactTime ? occurred : 0, occurred);
                    sequenceDue = false;
                }
            }
            // The times the record holds, however large its count says the list is.
            for (int32_t t : v.autoplayTimes) {
                int32_t d = t - timeOfDay;
                if (d <= 0) d += kDay;
                if (d < nextWake) nextWake = d;
            }
        }

        if (sequenceDue && v.sequence) {
            if (static_cast<int32_t>(accumulator % 100) < v.rotationRate) {
                bool wrapBlocked = false;
                if (order > state.lastSequenceOrder) {
                    if (order < pick.best || pick.kind != PickKind::sequence)
                        pick.take(record, PickKind::sequence, order);
                    else
                        wrapBlocked = true;
                }
                if (!wrapBlocked && pick.kind != PickKind::sequence && order < pick.best)
                    pick.take(record, PickKind::sequenceWrap, order);
            }
            accumulator += 40;
        }
    }

    // A catch-up pick keeps both windows, so the next pass looks at the same catch-up
    // window again for the next higher order.
    if (pick.kind != PickKind::catchUp && !behind) {
        state.previousHandledTo = state.handledTo;
        state.handledTo = timeOfDay;
    }
    switch (pick.kind) {
    case PickKind::catchUp:
    case PickKind::timed:
        state.lastTimedOrder = pick.best;
        state.lastTimedRecord = pick.path;
        state.lastTimedAt = pick.occurredAt;
        break;
    case PickKind::sequence:
    case PickKind::sequenceWrap:
        state.lastSequenceOrder = pick.best;
        break;
    case PickKind::none:
        return false;
    }

    // A full playlist refuses the entry; the state moves on as if it had been queued.
    ctx.playlist.append(
        ScheduledEntry{ScheduledEntry::Category::announcement, pick.path, pick.playAt});
    state.lastAnnouncementAt = now;
    return true;
}

} // namespace kav
