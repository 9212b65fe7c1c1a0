#include "schedule/MusicSelection.h"

#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"

#include <cstdlib>
#include <string>

namespace kav {
namespace {

constexpr int32_t kDay = 86400;
constexpr Moment kFirstSeenAge = 1800;   // a new track counts as played half an hour ago
constexpr int32_t kSameTimeSpan = 12600; // 3.5 hours
constexpr double kSameTimeDivisor = 37800.0;

Moment positiveMod(Moment value, Moment m) {
    return (value % m + m) % m;
}

// The weight range of notePlayed: wide for tracks new to the library.
int randomRange(Moment now, Moment firstLoad) {
    // A first-load date in the future counts as very old.
    const uint64_t age = static_cast<uint64_t>(now - firstLoad);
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

} // namespace

double musicScore(const Clock& clock, MusicPlayDates& dates, std::string_view record, Moment now,
                  int32_t timeOfDay, int dayBit) {
    if (!isItemValidAt(record, now, timeOfDay, dayBit)) return 0.0;
    const double rate = itemRotationRate(record);

    Moment played = dates.playDate(record);
    if (played == kDateNotSet) {
        const Moment t = clock.now();
        setMusicFirstLoad(record, t);
        dates.setPlayDate(record, t - kFirstSeenAge);
        setMusicRandomize(record, static_cast<int>(positiveMod(t, 60)));
        played = dates.playDate(record);
    }

    double score;
    if (played < now) {
        score = rate * static_cast<double>(now - played);
    } else {
        dates.setPlayDate(record, now);
        score = rate;
    }

    // Avoid the time of day the track played at last time.
    const int32_t apart = std::abs(timeOfDay - localDayTime(played).secondsOfDay);
    if (apart < kSameTimeSpan) score *= 0.66 + apart / kSameTimeDivisor;

    const int weight = musicRandomize(record) % 200;
    score *= 0.85 + 0.01 * weight;
    return score;
}

double musicScore(const Clock& clock, std::string_view record, Moment now, int32_t timeOfDay,
                  int dayBit) {
    MusicPlayDates dates;
    return musicScore(clock, dates, record, now, timeOfDay, dayBit);
}

void notePlayed(const Clock& clock, MusicPlayDates& dates, std::string_view record, Moment now) {
    dates.setPlayDate(record, now);
    Moment firstLoad = musicFirstLoad(record);
    if (firstLoad == kDateNotSet) {
        firstLoad = clock.now();
        setMusicFirstLoad(record, firstLoad);
    }
    setMusicRandomize(record, static_cast<int>(positiveMod(now, randomRange(now, firstLoad))));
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

    for (int pass = 0; pass < 2; ++pass) {
        const bool fullPass = pass == 1;
        const int64_t stride = fullPass ? 0 : sampleStride;
        int64_t skip = stride <= 0 ? 1 : positiveMod(now, stride);
        double best = 0.0;
        std::string chosen;
        state.musicTrackCount = 0;

        for (const std::string& record : LibraryScan(ctx.musicFolder)) {
            if (--skip > 0) {
                ++state.musicTrackCount;
                continue;
            }
            ctx.countRecordOpened();
            const double score =
                ctx.passedOver(record)
                    ? 0.0
                    : musicScore(ctx.clock, state.playDates, record, now, timeOfDay, dayBit);
            if (score > best) {
                best = score;
                chosen = record;
            }
            if (fullPass) {
                const Moment commence = itemCommence(record);
                if (commence != kDateNotSet) {
                    const Moment d = commence - now;
                    if (d > 0 && d < nextWake) nextWake = static_cast<int32_t>(d);
                }
                int32_t d = itemTimeStart(record) - timeOfDay;
                if (d <= 0) d += kDay;
                if (d < nextWake) nextWake = d;
            }
            skip = stride;
            ++state.musicTrackCount;
        }

        if (best > 0.0) {
            notePlayed(ctx.clock, state.playDates, chosen, now);
            // A full playlist refuses the entry; the track's history is already updated.
            ctx.playlist.append(ScheduledEntry{ScheduledEntry::Category::music, chosen, 0});
            reportKeptDates(ctx, state);
            return true;
        }
    }
    reportKeptDates(ctx, state);
    return false;
}

} // namespace kav
