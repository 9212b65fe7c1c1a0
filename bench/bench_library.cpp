// Time per record of enumerating a library folder, alone and with every scheduling key read
// from the file (key by key, and in one read), for folders of 1 000, 10 000 and 100 000
// records.
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of n records shaped like real ones, written once per size and removed at exit.
class RecordFolder {
public:
    explicit RecordFolder(int n) {
        // The size is part of the name because folders of several sizes exist side by side until
        // exit.
        path_ = fs::temp_directory_path() /
                ("kav-bench-library-" + std::to_string(::getpid()) + "-" + std::to_string(n));
        // A folder left behind by an earlier process with the same id could hold extra records and
        // upset the count in BM_LibraryScan.
        fs::remove_all(path_);
        fs::create_directories(path_);
        for (int i = 0; i < n; ++i) {
            // The stream closes at the end of each pass, so one record file is open at a time
            // however large n is.
            std::ofstream out(path_ / ("Item " + std::to_string(i) + ".raf"), std::ios::binary);
            out << "[raf]\r\nrotationrate=100\r\ncuein=0:00:00.000\r\ncueout=0:00:01.500\r\n"
                   "audiotype=1\r\naudioupdate=12/03/24-10:15:00\r\n"
                   "[alc]\r\nlevel=-3dB\r\n"
                   "[scheduling]\r\ncommence=01/03/24-00:00:00\r\nexpire=31/12/30-00:00:00\r\n"
                   "timestart=08:00:00\r\ntimeend=20:00:00\r\ndaysofweek=62\r\n"
                   "[ann]\r\norder="
                << i << "\r\nmanualplay=true\r\nconfirmplay=false\r\nzones=65535\r\n"
                   "[autoplay]\r\nsequence=true\r\nexacttime=false\r\nautoplaycount=0\r\n";
        }
    }
    ~RecordFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

// Google Benchmark may call a function several times while it settles the iteration count, so
// folders are kept by size; otherwise 100 000 files could be written again on each call. The
// static map removes them when the process exits normally.
const RecordFolder& folderOf(int n) {
    static std::map<int, std::unique_ptr<RecordFolder>> folders;
    // A new size starts as a null pointer. If building the folder throws, it stays null and the
    // next call tries again.
    auto& f = folders[n];
    if (!f) f = std::make_unique<RecordFolder>(n);
    return *f;
}

void perRecord(benchmark::State& state, int n) {
    // The rate is n * iterations / time, and kInvert turns it into seconds per record: 1000
    // records over 50 iterations in 0.5 s make 100 000 per second, or 10 microseconds each.
    state.counters["per_record"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LibraryScan(benchmark::State& state) {
    int n = int(state.range(0));
    // Any folder creation happens here, ahead of the loop, and stays out of the timing.
    std::string folder = folderOf(n).path();
    for (auto _ : state) {
        // Counted afresh on each pass, so that a scan that drops records is reported as an error
        // and not as a fast result.
        int seen = 0;
        for (const std::string& record : kav::LibraryScan(folder)) {
            benchmark::DoNotOptimize(record.data());
            ++seen;
        }
        if (seen != n) state.SkipWithError("wrong record count");
    }
    perRecord(state, n);
}

void BM_LibraryScanWithSchedulingKeys(benchmark::State& state) {
    int n = int(state.range(0));
    std::string folder = folderOf(n).path();
    for (auto _ : state) {
        // Adding every key into one total that goes to DoNotOptimize keeps the compiler from
        // discarding the values read.
        int64_t sum = 0;
        for (const std::string& record : kav::LibraryScan(folder)) {
            sum += kav::itemCommence(record) + kav::itemExpire(record) +
                   kav::itemTimeStart(record) + kav::itemTimeEnd(record) +
                   kav::itemDaysOfWeek(record);
        }
        benchmark::DoNotOptimize(sum);
    }
    perRecord(state, n);
}

// The same keys through one open and parse of each record (what the validity test uses).
void BM_LibraryScanWithSchedulingSnapshot(benchmark::State& state) {
    int n = int(state.range(0));
    std::string folder = folderOf(n).path();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::string& record : kav::LibraryScan(folder)) {
            kav::ItemScheduling s = kav::itemScheduling(record);
            // These are the same five values that the key-by-key benchmark adds up, so the two
            // times can be compared directly.
            sum += s.commence + s.expire + s.timeStart + s.timeEnd + s.daysOfWeek;
        }
        benchmark::DoNotOptimize(sum);
    }
    perRecord(state, n);
}

} // namespace

BENCHMARK(BM_LibraryScan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryScanWithSchedulingKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LibraryScanWithSchedulingSnapshot)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
