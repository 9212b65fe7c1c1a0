// Real-time factor of 1, 2, 4 and 8 device mixes playing back-to-back items with overlaps
// through the whole device chain (mix, equaliser, compressor, limiter), read in 100 ms
// blocks as fast as possible and made into 16-bit samples and level bytes as each output
// does, and the peak resident memory of the process.
//
// x_realtime: seconds of audio (on every device at once) made per second of CPU time.
// core_pct: share of one core the devices would take playing in real time.
#include "audio/AudioServices.h"
#include "audio/SampleConvert.h"
#include "audio/WavFileWriter.h"
#include "core/Clock.h"
#include "core/Ini.h"
#include "core/InstancePaths.h"
#include "core/ItemRecord.h"
#include "core/ManualDispatcher.h"
#include "playback/DeviceChain.h"
#include "playback/PlayerContext.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kav;

constexpr int kBlockFrames = 4410;

const fs::path& root() {
    static const fs::path path =
        fs::temp_directory_path() / ("kav-bench-engine-" + std::to_string(::getpid()));
    return path;
}

// A 20 s tone: items alternate between 44100 and 48000 Hz, so half of them go through the
// resampler as well.
void writeTone(const std::string& path, int32_t rate, double hz) {
    WavFileWriter writer(path, rate, 2, 0);
    std::vector<Sample> block(2 * 4096);
    const int64_t frames = int64_t(rate) * 20;
    for (int64_t done = 0; done < frames; done += 4096) {
        for (int f = 0; f < 4096; ++f) {
            const double t = double(done + f) / rate;
            const Sample s = Sample(std::sin(2 * M_PI * hz * t) * 200'000);
            block[size_t(2 * f)] = s;
            block[size_t(2 * f + 1)] = -s;
        }
        writer.write(block);
    }
}

struct Player {
    InstancePaths paths;
    VirtualClock clock{1'700'000'000'000};
    std::unique_ptr<ManualDispatcher> dispatcher;
    std::unique_ptr<PlayerContext> context;
};

// One instance for the whole run: four tracks in loop mode with 1.5 s cue-out and 0.5 s
// cue-in, the equaliser and the compressor on.
bool setUp(Player& p) {
    installAudioServices();
    resolveInstancePaths("", root().string(), p.paths);
    for (const auto& f : {p.paths.musicFolder, p.paths.logsFolder, p.paths.announcementsFolder}) {
        fs::create_directories(f);
    }
    const std::string& settings = p.paths.settingsFile;
    iniSetBool(settings, "settings", "playlistloop", true);
    iniSetBool(settings, "settings", "multiband", true);
    iniSetBool(settings, "settings", "compressor", true);
    p.dispatcher = std::make_unique<ManualDispatcher>(p.clock);
    p.context = std::make_unique<PlayerContext>(p.paths, p.clock, *p.dispatcher);
    for (int i = 0; i < 4; ++i) {
        const std::string record = p.paths.musicFolder + "/Track" + std::to_string(i) + ".raf";
        setItemCueIn(record, 500);
        setItemCueOut(record, 1500);
        writeTone(itemAudioPath(record), i % 2 ? 48'000 : 44'100, 220.0 * (i + 1));
        p.context->playlist().appendEntry(makeItemEntry(kCategoryMusic, record, 0));
    }
    return true;
}

Player& player() {
    static Player p;
    static const bool ready = setUp(p);
    (void)ready;
    return p;
}

long peakRssKb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_DeviceMixes(benchmark::State& state) {
    const int devices = int(state.range(0));
    Player& p = player();
    PlaybackEngine& engine = p.context->engine();
    engine.engineReset();
    std::vector<SourceRef> chains;
    for (int d = 0; d < devices; ++d) chains.push_back(buildDeviceChain(engine, d));
    std::vector<Sample> block(2 * kBlockFrames);
    std::vector<int16_t> pcm(block.size());
    std::array<int8_t, 8> levels{};
    int64_t blocks = 0;
    for (auto _ : state) {
        for (SourceRef& chain : chains) {
            chain->read(block);
            samplesToPcm16WithLevels(block, 2, pcm.data(), levels);
        }
        benchmark::DoNotOptimize(pcm.data());
        benchmark::DoNotOptimize(levels.data());
        if (++blocks % 64 == 0) p.dispatcher->runPending();
    }
    const double audioSeconds = double(blocks) * kBlockFrames / 44'100;
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core_pct"] = benchmark::Counter(
        audioSeconds / 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024;
    p.dispatcher->runPending();
}
BENCHMARK(BM_DeviceMixes)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->MinTime(3.0);

// The same with one filler thread per device, as the outputs read: each iteration is one
// 100 ms block on every device, and the wall time shows how far the devices decode side by
// side (on a machine with as many free cores).
void BM_DeviceMixesOnThreads(benchmark::State& state) {
    const int devices = int(state.range(0));
    Player& p = player();
    PlaybackEngine& engine = p.context->engine();
    engine.engineReset();
    std::vector<SourceRef> chains;
    for (int d = 0; d < devices; ++d) chains.push_back(buildDeviceChain(engine, d));
    constexpr int kBlocksPerRound = 50;
    int64_t blocks = 0;
    for (auto _ : state) {
        std::vector<std::thread> fillers;
        for (SourceRef& chain : chains) {
            fillers.emplace_back([&chain] {
                std::vector<Sample> block(2 * kBlockFrames);
                for (int i = 0; i < kBlocksPerRound; ++i) chain->read(block);
                benchmark::DoNotOptimize(block.data());
            });
        }
        for (std::thread& t : fillers) t.join();
        blocks += kBlocksPerRound;
        p.dispatcher->runPending();
    }
    const double audioSeconds = double(blocks) * kBlockFrames / 44'100;
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeviceMixesOnThreads)->Arg(2)->Arg(8)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(root(), ignored);
    return 0;
}
