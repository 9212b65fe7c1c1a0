// Making a packed KAV file of 200 items (1 MB of audio each, with record and script) against
// copying the same files with `cp -r` (and with `cp -r` and `sync -f`, as durable as the pack), in interleaved rounds on the same machine. Run it
// pinned to one CPU: taskset -c 2 build/release/bench/bench_pack
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "delivery/PackMaker.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct QuietProgress : kav::JobProgress {
    void setHeading(std::string_view) override {}
    void setStep(std::string_view) override {}
    void setFraction(double) override {}
    void reportError(std::string_view) override {}
    bool stopRequested() override { return false; }
};

struct Library {
    fs::path root = fs::temp_directory_path() / ("kav-bench-pack-" + std::to_string(::getpid()));
    kav::PackList list;
    Library() {
        fs::remove_all(root);
        fs::create_directories(root / "Music");
        const std::string audio(1 << 20, 'a');
        for (int i = 0; i < 200; ++i) {
            const std::string name = "Track " + std::to_string(i);
            const std::string record = (root / "Music" / (name + ".raf")).string();
            kav::setItemAudioType(record, kav::kAudioMp3);
            std::ofstream(kav::itemAudioPath(record, kav::kAudioMp3)) << audio;
            kav::writeItemScript(record, "script of " + name);
            list.add({name}, true);
        }
    }
    ~Library() { fs::remove_all(root); }
};

Library& library() {
    static Library l;
    return l;
}

void BM_MakePack(benchmark::State& state) {
    Library& l = library();
    kav::PackMakerSetup setup;
    setup.musicFolder = (l.root / "Music").string();
    setup.announcementsFolder = (l.root / "Announcements").string();
    setup.outputFolder = (l.root / "Output").string();
    setup.dataFolder = l.root.string();
    kav::PackMaker maker(setup);
    QuietProgress progress;
    for (auto _ : state) {
        fs::remove_all(l.root / "Output");
        if (maker.makePack(l.list, false, false, {}, 0, progress) != kav::kPackDone)
            state.SkipWithError("the pack failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

void BM_CpR(benchmark::State& state) {
    Library& l = library();
    const std::string command =
        "cp -r '" + (l.root / "Music").string() + "' '" + (l.root / "Copy").string() + "'";
    for (auto _ : state) {
        fs::remove_all(l.root / "Copy");
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

// The same copy made durable, as the pack is before its index is written.
void BM_CpRSync(benchmark::State& state) {
    Library& l = library();
    const std::string copy = (l.root / "Copy").string();
    const std::string command =
        "cp -r '" + (l.root / "Music").string() + "' '" + copy + "' && sync -f '" + copy + "'";
    for (auto _ : state) {
        fs::remove_all(l.root / "Copy");
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

// Interleaved: each runs several times, alternating.
BENCHMARK(BM_MakePack)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CpRSync)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
