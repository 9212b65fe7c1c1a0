// Cost of one announcement pass and one music selection pass over libraries of different
// sizes, with the records the pass opened. The libraries are written once into a
// temporary folder and removed at the end.
#include "core/Clock.h"
#include "core/Ini.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "core/RecordCache.h"
#include "schedule/AnnouncementSelection.h"
#include "schedule/MusicSelection.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace kav;

class NullPlaylist final : public PlaylistView {
public:
    int count() const override { return 0; }
    int64_t totalQueuedMs() const override { return 0; }
    bool append(const ScheduledEntry&) override { return true; }
    void removeAllByPath(std::string_view) override {}
};

const fs::path& root() {
    static const fs::path path =
        fs::temp_directory_path() / ("kav-bench-schedule-" + std::to_string(::getpid()));
    return path;
}

// A folder of `count` records: one written through the record accessors, the rest copies.
// Announcements get distinct orders so the rotation has work to do.
std::string library(const std::string& kind, int count) {
    static std::map<std::string, std::string> made;
    const std::string key = kind + std::to_string(count);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const fs::path folder = root() / key;
    fs::create_directories(folder);
    const std::string first = (folder / "item0.raf").string();
    const Moment week = 7 * 86400;
    if (kind == "ann") {
        setAnnOrder(first, 0);
        addAutoplayTime(first, 8 * 3600);
        addAutoplayTime(first, 17 * 3600);
        setItemRotationRate(first, 50);
    } else {
        setMusicPlayDate(first, 1700000000 - week);
        setMusicFirstLoad(first, 1700000000 - 4 * week);
        setMusicRandomize(first, 17);
    }
    for (int i = 1; i < count; ++i) {
        const std::string copy = (folder / ("item" + std::to_string(i) + ".raf")).string();
        fs::copy_file(first, copy);
        if (kind == "ann") setAnnOrder(copy, i);
    }
    made[key] = folder.string();
    return made[key];
}

// The scheduler's first pass reads every record once; the passes timed come after it.
void warm(RecordCache& records, bool cached) {
    if (!cached) return;
    records.refresh();
    for (size_t i = 0; i < records.size(); ++i) records.values(i);
}

// `cached`: the records kept between passes, as the scheduler keeps them; otherwise every
// pass reads every record it looks at.
void runAnnouncementPasses(benchmark::State& state, bool cached) {
    const std::string folder = library("ann", int(state.range(0)));
    VirtualClock clock(1700000000LL * 1000);
    NullPlaylist playlist;
    PassCounters counters;
    const std::string settings = (root() / "settings.ini").string();
    ScheduleContext ctx{settings, folder, "", clock, playlist, &counters};
    RecordCache records(folder);
    if (cached) ctx.announcementRecords = &records;
    warm(records, cached);
    const uint64_t warmReads = records.reads();
    const Moment now = 1700000000;
    const LocalDayTime local = localDayTime(now);
    SchedulerState start = SchedulerState::atStart(now);
    for (auto _ : state) {
        SchedulerState s = start; // the rotation is due in every pass
        int32_t wake = 900;
        benchmark::DoNotOptimize(
            selectAnnouncement(ctx, s, now, local.secondsOfDay, 1 << local.weekday, wake));
    }
    state.counters["records/pass"] = double(counters.recordsOpened) / double(state.iterations());
    if (cached)
        state.counters["reads/pass"] =
            double(records.reads() - warmReads) / double(state.iterations());
}

void announcementPass(benchmark::State& state) {
    runAnnouncementPasses(state, false);
}
void announcementPassCached(benchmark::State& state) {
    runAnnouncementPasses(state, true);
}

// `step` seconds between passes. Each pass writes the history of the track it picks, as the
// scheduler's passes do.
void runMusicPasses(benchmark::State& state, Moment step, bool cached) {
    const int tracks = int(state.range(0));
    const std::string folder = library("music", tracks);
    VirtualClock clock(1700000000LL * 1000);
    NullPlaylist playlist;
    PassCounters counters;
    ScheduleContext ctx{"", "", folder, clock, playlist, &counters};
    RecordCache records(folder);
    if (cached) ctx.musicRecords = &records;
    warm(records, cached);
    const uint64_t warmReads = records.reads();
    SchedulerState s;
    Moment now = 1700000000 / 128 * 128;
    for (auto _ : state) {
        s.musicTrackCount = tracks;
        const LocalDayTime local = localDayTime(now);
        int32_t wake = 900;
        benchmark::DoNotOptimize(
            selectMusic(ctx, s, now, local.secondsOfDay, 1 << local.weekday, wake));
        now += step;
    }
    state.counters["records/pass"] = double(counters.recordsOpened) / double(state.iterations());
    if (cached)
        state.counters["reads/pass"] =
            double(records.reads() - warmReads) / double(state.iterations());
}

// Passes 16 seconds apart, eight of them: the sampling stride runs through all its values
// as it does in a running player.
void musicPass(benchmark::State& state) {
    runMusicPasses(state, 16, false);
}
void musicPassCached(benchmark::State& state) {
    runMusicPasses(state, 16, true);
}
// Passes 128 seconds apart: every pass scores the whole folder.
void musicFullPass(benchmark::State& state) {
    runMusicPasses(state, 128, false);
}
void musicFullPassCached(benchmark::State& state) {
    runMusicPasses(state, 128, true);
}

BENCHMARK(announcementPass)
    ->ArgName("announcements")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(announcementPassCached)
    ->ArgName("announcements")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(musicPassCached)
    ->ArgName("tracks")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(musicFullPassCached)
    ->ArgName("tracks")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(musicPass)->ArgName("tracks")->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(8)->Unit(
    benchmark::kMillisecond);
BENCHMARK(musicFullPass)
    ->ArgName("tracks")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(root(), ec);
    return 0;
}
