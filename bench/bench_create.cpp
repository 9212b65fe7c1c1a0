// The content-creation paths: the waveform's work per screen update of a 10-minute item
// (the view moved by 100 ms, and a jump that recomputes every column), ripping from a
// disc image into WAV straight and through the channel and rate converters, and the
// recorder's CPU time while it listens to a silent input at real time.
#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "create/CdJobs.h"
#include "create/Recorder.h"
#include "create/WaveView.h"
#include "core/Clock.h"
#include "core/ManualDispatcher.h"
#include "platform/CdDrive.h"
#include "platform/NullPcmDeviceBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace kav;

struct NoProgress final : JobProgress {
    void setHeading(std::string_view) override {}
    void setStep(std::string_view) override {}
    void setFraction(double) override {}
    void reportError(std::string_view) override {}
    bool stopRequested() override { return false; }
};

const std::string& scratch() {
    static const std::string dir = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("kav-bench-create-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

// Ten minutes of a tone whose loudness moves, as a 16-bit stereo WAV.
const std::string& tenMinuteItem() {
    static const std::string path = [] {
        const std::string p = scratch() + "/ten.wav";
        SinkRef wav = createWavWriter(p, 44100, 2, 0);
        std::vector<Sample> block(2 * 4410);
        for (int64_t at = 0; at < 600LL * 44100; at += 4410) {
            for (int64_t i = 0; i < 4410; ++i) {
                const double t = double(at + i) / 44100;
                const double v = std::sin(t * 2 * M_PI * 220) * std::fabs(std::sin(t * 3));
                block[size_t(2 * i)] = block[size_t(2 * i + 1)] = Sample(v * kPcmPeak);
            }
            wav->write(block);
        }
        return p;
    }();
    return path;
}

// A 1000-pixel waveform following the play position: each update moves the 2-second view
// by 100 ms, so about 50 columns are new.
void BM_WaveScrollUpdate(benchmark::State& state) {
    WaveView view(WaveView::Drive::manual);
    view.setClientSize(1002, 100);
    view.attach(openWav(tenMinuteItem()));
    int64_t start = 0;
    for (auto _ : state) {
        view.requestView(start, 88200);
        view.step();
        start = (start + 4410) % (590LL * 44100);
    }
    state.counters["columns/update"] =
        benchmark::Counter(double(view.columnsComputed()) / double(state.iterations()));
}
BENCHMARK(BM_WaveScrollUpdate)->Unit(benchmark::kMicrosecond);

// A jump (a click far away, a new item): every column of the view is computed.
void BM_WaveFullUpdate(benchmark::State& state) {
    WaveView view(WaveView::Drive::manual);
    view.setClientSize(1002, 100);
    view.attach(openWav(tenMinuteItem()));
    int64_t start = 0;
    for (auto _ : state) {
        view.requestView(start, 88200);
        view.step();
        start = (start + 44100 * 7) % (590LL * 44100);
    }
}
BENCHMARK(BM_WaveFullUpdate)->Unit(benchmark::kMicrosecond);

// A 60-second track in a disc image.
const std::string& discImage() {
    static const std::string toc = [] {
        const int sectors = 60 * 75;
        const std::string prefix = scratch() + "/disc";
        std::vector<uint8_t> reply = {0, 18, 1, 1, 0, 0x10, 1, 0, 0, 0, 0, 0,
                                      0, 0x10, 0xAA, 0, 0, 0, uint8_t(sectors >> 8), uint8_t(sectors)};
        std::ofstream(prefix + ".toc", std::ios::binary)
            .write(reinterpret_cast<const char*>(reply.data()), std::streamsize(reply.size()));
        std::vector<char> raw(size_t(sectors) * platform::kCdSectorBytes);
        for (size_t i = 0; i < raw.size(); ++i) raw[i] = char((i * 7919) >> 3);
        std::ofstream(prefix + ".raw", std::ios::binary).write(raw.data(), std::streamsize(raw.size()));
        return prefix + ".toc";
    }();
    return toc;
}

void rip(benchmark::State& state, int32_t rate, int channels) {
    NoProgress progress;
    const std::string out = scratch() + "/rip.wav";
    for (auto _ : state) {
        if (ripTrack(discImage(), 0, createWavWriter(out, rate, channels, 0), progress) != kCdDone)
            state.SkipWithError("rip failed");
    }
    // Times real time: 60 seconds of audio per iteration.
    state.counters["x realtime"] =
        benchmark::Counter(60.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_RipToWav(benchmark::State& state) {
    rip(state, 44100, 2);
}
void BM_RipThroughConverters(benchmark::State& state) {
    rip(state, 22050, 1);
}
BENCHMARK(BM_RipToWav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RipThroughConverters)->Unit(benchmark::kMillisecond)->UseRealTime();

// The recorder waiting for a voice on a silent input at real time: its CPU time per second.
void BM_RecorderIdleListening(benchmark::State& state) {
    platform::NullPcmDeviceBackend backend;
    ManualDispatcher dispatcher(realClock());
    const std::string out = scratch() + "/idle.wav";
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        Recorder recorder(backend, dispatcher);
        recorder.setInput(0, -1);
        const std::clock_t c0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        recorder.startRecording(createWavWriter(out, 44100, 2, 0), 0, -24, 5000);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        recorder.stopRecording();
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dispatcher.runPending();
    }
    state.counters["cpu %"] = benchmark::Counter(100.0 * cpu / wall);
}
BENCHMARK(BM_RecorderIdleListening)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
