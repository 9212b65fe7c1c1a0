// Cost of one INI access as the program makes them: a typed read of a record-sized file
// (open, read, parse, close) and a write (locked read-modify-write, fsync, rename).
#include "core/Ini.h"
#include "core/IniFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kRecord =
    "[raf]\r\nrotationrate=100\r\ncuein=0:00:00.000\r\ncueout=0:00:01.500\r\naudiotype=1\r\n"
    "[alc]\r\nlevel=-3dB\r\n"
    "[scheduling]\r\ncommence=01/03/24-00:00:00\r\nexpire=31/12/30-00:00:00\r\n"
    "timestart=08:00:00\r\ntimeend=20:00:00\r\ndaysofweek=62\r\n"
    "[ann]\r\norder=7\r\nmanualplay=true\r\nconfirmplay=false\r\nzones=65535\r\n";

// Instances in one process share the same path, so only one may exist at a time: the first
// destructor to run would remove the other's file. The process id keeps parallel runs apart.
class BenchFile {
public:
    BenchFile() {
        dir_ = fs::temp_directory_path() / ("kav-bench-ini-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "item.raf").string();
        // The temporary stream closes at the end of this statement, so the record is in the file
        // before a benchmark opens it.
        std::ofstream(path_, std::ios::binary) << kRecord;
    }
    ~BenchFile() {
        std::error_code ec;
        // Filesystem errors go to ec, as an exception leaving the destructor would end the
        // process.
        fs::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

void BM_IniGetIntFromRecordFile(benchmark::State& state) {
    BenchFile f;
    for (auto _ : state) benchmark::DoNotOptimize(kav::iniGetInt(f.path(), "ann", "zones", 0));
}
BENCHMARK(BM_IniGetIntFromRecordFile);

void BM_IniParseInMemory(benchmark::State& state) {
    // Built once ahead of the timed loop, so an iteration covers only the call to get().
    kav::IniFile ini(kRecord);
    for (auto _ : state) benchmark::DoNotOptimize(ini.get("ann", "zones"));
}
BENCHMARK(BM_IniParseInMemory);

void BM_IniSetIntDurable(benchmark::State& state) {
    BenchFile f;
    int32_t v = 0;
    // Counting up makes each write change the stored value: 1 replaces the record's 7, then 2
    // replaces 1.
    for (auto _ : state) kav::iniSetInt(f.path(), "ann", "order", ++v);
}
BENCHMARK(BM_IniSetIntDurable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
