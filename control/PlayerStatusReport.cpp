#include "control/PlayerStatusReport.h"

#include "control/PlayerController.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "core/SettingKeys.h"
#include "platform/LocalTime.h"

namespace kav {

std::optional<NextExactTime> nextExactTime(std::string_view folder, Moment now) {
    const auto today = platform::localFields(now);
    if (!today) return std::nullopt;
    std::optional<NextExactTime> best;
    for (const std::string& record : LibraryScan(folder)) {
        const std::vector<int32_t> times = autoplayTimes(record);
        if (times.empty()) continue;
        for (int day = 0; day < 8; ++day) {
            platform::LocalFields f = *today;
            f.day += day;
            f.isDst = -1;
            bool found = false;
            for (const int32_t t : times) {
                f.hour = t / 3600;
                f.minute = t / 60 % 60;
                f.second = t % 60;
                const std::optional<int64_t> at = platform::localMoment(f);
                if (!at || *at <= now || (best && *at >= best->at)) continue;
                const auto when = platform::localFields(*at);
                if (!when || !isItemValidAt(record, *at, t, 1 << when->weekday)) continue;
                best = NextExactTime{itemDisplayName(record), *at};
                found = true;
            }
            // A later day can only be later.
            if (found) break;
        }
    }
    return best;
}

PlayerStatus collectPlayerStatus(PlayerController& player) {
    PlayerStatus s;
    s.instance = player.instanceName();
    s.state = player.suspended() ? "suspended" : player.playerOn() ? "on" : "off";
    const StatusDisplay::Snapshot shown = player.statusSnapshot();
    if (shown.state != StatusDisplay::kNoIcon) {
        s.playing = shown.title;
        s.playingKind = shown.state == StatusDisplay::kMusic ? "music" : "announcement";
        s.remainingMs = shown.remainingMs;
    }
    const std::vector<PlaylistEntry> queued = player.playlistSnapshot();
    if (!queued.empty()) {
        s.next = queued.front().displayName();
        s.nextAt = queued.front().playAt;
    }
    if (auto exact = nextExactTime(player.paths().announcementsFolder, player.clock().now())) {
        s.nextExact = exact->name;
        s.nextExactAt = exact->at;
    }
    s.lastUpdate = readKey(player.settingsFile(), setting::prevSuccess);
    s.lastUpdateAttempt = readKey(player.settingsFile(), setting::prevAttempt);
    for (int pair = 0; pair < player.zonePairs(); ++pair) {
        const OutputHealth h = player.outputWatch().health(pair);
        OutputStatus o;
        o.pair = pair + 1;
        o.device = player.outputDevice(pair);
        o.open = player.output(pair).isOpen();
        const std::string fault(outputFaultText(h.fault));
        o.health = h.reopening ? "reopening: " + fault
                   : h.faulty  ? "fault: " + fault
                   : o.open    ? "ok"
                               : "closed";
        o.faults = h.faults;
        o.recoveries = h.recoveries;
        o.reopens = h.reopens;
        o.underruns = h.underruns;
        o.framesPerSecond = h.framesPerSecond.value_or(-1);
        s.outputs.push_back(std::move(o));
    }
    return s;
}

} // namespace kav
