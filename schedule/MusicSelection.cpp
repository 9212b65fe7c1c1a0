#include "schedule/MusicSelection.h"

#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/RecordCache.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace kav {
namespace {

constexpr int32_t kDay = 86400;
constexpr Moment kFirstSeenAge = 1800;   // a new track counts as played half an hour ago
constexpr int32_t kSameTimeSpan = 12600; // 3.5 hours
constexpr double kSameTimeDivisor = 37800.0;

// The result is 0 to m-1 for a negative value too: -5 with m 8 gives 3.
Moment positiveMod(Moment value, Moment m) {
    return (value % m + m) % m;
}

// The weight range of notePlayed: wide for tracks new to the library.
int randomRange(Moment now, Moment firstLoad) {
    // A first-load date in the future counts as very old.
    const uint64_t age = static_cast<uint64_t>(now - firstLoad);
    // The steps lie at 98, 14 and 2 days. A range of 60 allows weights 0 to 59, which musicScore
    // turns into factors 0.85 to 1.44; a range of 30 reaches only 1.14.
    if (age > 8467199) return 30;
    if (age >= 1209600) return 40;
    if (age >= 172800) return 50;
    return 60;
}

// One System Log line for each stretch of play dates that cannot be written.
void reportKeptDates(const ScheduleContext& ctx, SchedulerState& state) {
    if (state.playDates.takeFailureReport() && ctx.log)
        ctx.log->systemLog("Music play dates cannot be written; kept in memory until they can");
}

// Histories of tracks met for the first time in a pass, by listing index: written once,
// after the pass has queued its pick, so that the first track does not wait for them.
// scoreOf is the score of one track; `met` (with the history in `firstSeen`) says the pass
// has met it for the first time, now or before.
using FirstSeen = std::map<size_t, MusicHistory>;

double scoreOf(const Clock& clock, MusicPlayDates& dates, std::string_view record,
               const ItemValues& v, Moment now, int32_t timeOfDay, int dayBit,
               MusicHistory* firstSeen, bool& met) {
    if (!isScheduleValidAt(v.scheduling, now, timeOfDay, dayBit)) return 0.0;
    const double rate = v.rotationRate;

    Moment played = v.playDate;
    int32_t playedTimeOfDay = v.playedTimeOfDay;
    int randomize = v.randomize;
    if (const std::optional<Moment> kept = dates.keptDate(record)) {
        played = *kept;
        playedTimeOfDay = localDayTime(played).secondsOfDay;
    }
    if (met) {
        played = firstSeen->playDate;
        randomize = firstSeen->randomize;
        playedTimeOfDay = localDayTime(played).secondsOfDay;
    } else if (played == kDateNotSet) {
        const Moment t = clock.now();
        met = true;
        *firstSeen = MusicHistory{t, t - kFirstSeenAge, static_cast<int>(positiveMod(t, 60))};
        played = firstSeen->playDate;
        randomize = firstSeen->randomize;
        playedTimeOfDay = localDayTime(played).secondsOfDay;
    }

    double score;
    if (played < now) {
        score = rate * static_cast<double>(now - played);
    } else {
        if (met)
            firstSeen->playDate = now;
        else
            dates.setPlayDate(record, now);
        score = rate;
    }

    // Avoid the time of day the track played at last time.
    const int32_t apart = std::abs(timeOfDay - playedTimeOfDay);
    if (apart < kSameTimeSpan) score *= 0.66 + apart / kSameTimeDivisor;

    const int weight = randomize % 200;
    score *= 0.85 + 0.01 * weight;
    return score;
}

// The history of a track chosen to start at `now`; `firstLoad` when the pass met it for
// the first time.
MusicHistory playedHistory(const Clock& clock, std::string_view record, Moment now,
                           Moment firstLoad) {
    MusicHistory h;
    h.playDate = now;
    if (firstLoad == kDateNotSet) firstLoad = musicFirstLoad(record);
    if (firstLoad == kDateNotSet) firstLoad = clock.now();
    h.firstLoad = firstLoad;
    h.randomize = static_cast<int>(positiveMod(now, randomRange(now, firstLoad)));
    return h;
}

} // namespace

double musicScore(const Clock& clock, MusicPlayDates& dates, std::string_view record, Moment now,
                  int32_t timeOfDay, int dayBit) {
    MusicHistory firstSeen;
    bool met = false;
    const double score =
        scoreOf(clock, dates, record, itemValues(record), now, timeOfDay, dayBit, &firstSeen, met);
    if (met) dates.setHistory(record, firstSeen);
    return score;
}

double musicScore(const Clock& clock, std::string_view record, Moment now, int32_t timeOfDay,
                  int dayBit) {
    MusicPlayDates dates;
    return musicScore(clock, dates, record, now, timeOfDay, dayBit);
}

void notePlayed(const Clock& clock, MusicPlayDates& dates, std::string_view record, Moment now) {
    dates.setHistory(record, playedHistory(clock, record, now, kDateNotSet));
}

void notePlayed(const Clock& clock, std::string_view record, Moment now) {
    MusicPlayDates dates;
    notePlayed(clock, dates, record, now);
}

bool selectMusic(const ScheduleContext& ctx, SchedulerState& state, Moment now, int32_t timeOfDay,
                 int dayBit, int32_t& nextWake) {
    // k changes every 16 seconds, so over time every track is reachable by the sample.
    const int64_t k = positiveMod(now / 16, 8);
    const int64_t sampleStride = (k * state.musicTrackCount) / 200;
    // Dates kept while the disk was full go to their records as soon as it takes them.
    state.playDates.writeKept();

    std::optional<RecordCache> own;
    RecordCache& records =
        ctx.musicRecords ? *ctx.musicRecords : own.emplace(ctx.musicFolder, false);
    records.refresh();
    FirstSeen firstSeen;
    // The pick goes to the playlist first; then each record met is written once, all of
    // them together.
    auto finish = [&](const std::string* chosen, size_t chosenIndex) {
        if (chosen)
            ctx.playlist.append(ScheduledEntry{ScheduledEntry::Category::music, *chosen, 0});
        std::vector<MusicHistoryWrite> writes;
        for (const auto& [i, history] : firstSeen) {
            if (!chosen || i != chosenIndex) writes.push_back({records.path(i), history});
        }
        if (chosen) {
            auto met = firstSeen.find(chosenIndex);
            writes.push_back(
                {*chosen,
                 playedHistory(ctx.clock, *chosen, now,
                               met == firstSeen.end() ? kDateNotSet : met->second.firstLoad)});
        }
        state.playDates.setHistories(writes);
        reportKeptDates(ctx, state);
    };

    for (int pass = 0; pass < 2; ++pass) {
        const bool fullPass = pass == 1;
        const int64_t stride = fullPass ? 0 : sampleStride;
        int64_t skip = stride <= 0 ? 1 : positiveMod(now, stride);
        double best = 0.0;
        size_t chosen = 0;
        state.musicTrackCount = 0;

        for (size_t i = 0; i < records.size(); ++i) {
            if (--skip > 0) {
                ++state.musicTrackCount;
                continue;
            }
            const std::string& record = records.path(i);
            ctx.countRecordOpened();
            const ItemValues& v = records.values(i);
            double score = 0.0;
            if (!ctx.passedOver(record)) {
                auto it = firstSeen.find(i);
                bool met = it != firstSeen.end();
                MusicHistory history = met ? it->second : MusicHistory{};
                score = scoreOf(ctx.clock, state.playDates, record, v, now, timeOfDay, dayBit,
                                &history, met);
                if (met) firstSeen[i] = history;
            }
            if (score > best) {
                best = score;
                chosen = i;
            }
            if (fullPass) {
                const Moment commence = v.scheduling.commence;
                if (commence != kDateNotSet) {
                    const Moment d = commence - now;
                    if (d > 0 && d < nextWake) nextWake = static_cast<int32_t>(d);
                }
                int32_t d = v.scheduling.timeStart - timeOfDay;
                if (d <= 0) d += kDay;
                if (d < nextWake) nextWake = d;
            }
            skip = stride;
            ++state.musicTrackCount;
        }

        if (best > 0.0) {
            // A full playlist refuses the entry; the track's history is updated all the same.
            const std::string pick = records.path(chosen);
            finish(&pick, chosen);
            return true;
        }
    }
    finish(nullptr, 0);
    return false;
}

} // namespace kav
