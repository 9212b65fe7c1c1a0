// Cost of the output watch and the play history per device: one look of the watchdog
// (every 500 ms per zone pair), one history row appended and synced (one per item and zone
// pair), and the report over a simulated year of history (365 files of 300 rows).
#include "audio/output/OutputWatchdog.h"
#include "platform/LocalTime.h"
#include "playback/PlayHistory.h"
#include "playback/PlayReport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
    BenchFolder() {
        path = fs::temp_directory_path() / ("kav-bench-watch-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void WatchdogLook(benchmark::State& state) {
    kav::OutputWatchdog dog;
    kav::OutputLook look{0, true, 1, 44100, 0, 0, 0, -10, 12000, 1 << 24};
    for (auto _ : state) {
        look.atMs += 500;
        look.frames += 22050;
        benchmark::DoNotOptimize(dog.look(look));
    }
}
BENCHMARK(WatchdogLook);

kav::PlayRow sampleRow(int64_t atMs, int i) {
    kav::PlayRow r;
    r.item = i % 3 ? "Track " + std::to_string(i % 50) : "Sale " + std::to_string(i % 7);
    r.kind = i % 3 ? "music" : "announcement";
    r.pair = 1 + i % 2;
    r.device = r.pair;
    r.audibleMs = atMs;
    r.scheduled = i % 6 == 0 ? atMs / 1000 : 0;
    r.playedMs = 180000;
    r.end = "complete";
    return r;
}

void HistoryRowAppended(benchmark::State& state) {
    BenchFolder folder;
    int64_t at = 1772445600000;
    int i = 0;
    for (auto _ : state) {
        kav::appendPlayRow(folder.path.string(), at / 1000, sampleRow(at, i++));
        at += 1000;
    }
}
BENCHMARK(HistoryRowAppended)->Unit(benchmark::kMicrosecond);

void ReportOverAYear(benchmark::State& state) {
    ::setenv("TZ", "UTC0", 1);
    BenchFolder folder;
    // 300 rows a day (about 150 items on two zone pairs), written as the player does.
    std::string day;
    for (int i = 0; i < 300; ++i)
        day += kav::playRowLine(sampleRow(1772445600000 + i * 180000, i)) + "\n";
    std::vector<std::string> files;
    for (int d = 0; d < 365; ++d) {
        const std::string path =
            kav::playHistoryPath(folder.path.string(), 1772445600 + int64_t(d) * 86400);
        std::ofstream(path, std::ios::binary) << kav::kPlayHistoryHeader << "\n" << day;
        files.push_back(path);
    }
    for (auto _ : state) {
        std::vector<kav::PlayRow> rows;
        for (const std::string& f : files) {
            std::ifstream in(f, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const auto some = kav::readPlayHistory(text);
            rows.insert(rows.end(), some.begin(), some.end());
        }
        benchmark::DoNotOptimize(kav::reportText(kav::reportAnnouncements(rows)));
    }
    state.counters["rows"] = 365 * 300;
}
BENCHMARK(ReportOverAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
