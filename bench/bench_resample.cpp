// Throughput of the resampler against libsoxr (default quality) and libsamplerate, in the
// same run, on the same material: output frames per second of CPU time, and the ratios,
// at each read size from a tenth of a device buffer to a large pull. Interleaved rounds
// and one CPU: bench/bench_resample.sh.
#include "DspBenchSources.h"
#include "audio/SourceRef.h"
#include "audio/resample/Resample.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <cstdio>
#include <string>

namespace {

using kav::Sample;

constexpr int64_t kSecondsPerIteration = 10;
// Output frames per read: 10 ms, the device chain's 1260, a 100 ms device buffer, a pull.
const int64_t kReadSizes[] = {441, 1260, 4410, 8192};

struct Conversion {
    int32_t in, out;
    int channels;
};
const Conversion kConversions[] = {{48000, 44100, 2}, {22050, 44100, 1}, {8000, 44100, 1}};

std::string label(const Conversion& c, int64_t block) {
    return std::to_string(c.in) + "->" + std::to_string(c.out) +
           (c.channels == 2 ? " stereo" : " mono") + " /" + std::to_string(block);
}

void setCounters(benchmark::State& state, int64_t outFrames) {
    state.counters["frames/s"] = benchmark::Counter(double(outFrames), benchmark::Counter::kIsRate);
}

void BM_Kav(benchmark::State& state) {
    const Conversion c = kConversions[state.range(0)];
    const int64_t block = kReadSizes[state.range(1)];
    kav::SourceRef r =
        kav::resampleTo(kav::SourceRef::make<kav::bench::LoopSource>(c.in, c.channels), c.out);
    std::vector<Sample> out(size_t(block * c.channels));
    int64_t frames = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < kSecondsPerIteration * c.out; n += block) {
            r->read(out);
            benchmark::DoNotOptimize(out.data());
        }
        frames += kSecondsPerIteration * c.out;
    }
    setCounters(state, frames);
    state.SetLabel(label(c, block));
}

std::vector<float> asFloat(const std::vector<Sample>& v) {
    std::vector<float> f(v.size());
    for (size_t i = 0; i < v.size(); ++i) f[i] = float(v[i]) / float(kav::kFullScale);
    return f;
}

// Feeds a peer library the same material as float, the input of one read at a time, until
// each iteration has made ten seconds of output. process(in, frames, out, capacity, used,
// made).
template <class Process>
void runPeer(benchmark::State& state, const Conversion& c, int64_t block, Process process) {
    const auto input = asFloat(kav::bench::musicLike(c.in, c.channels, 3 * c.in));
    const size_t ch = size_t(c.channels),
                 inBlock = size_t(block) * size_t(c.in) / size_t(c.out) + 1;
    std::vector<float> out(size_t(block) * 2 * ch);
    size_t at = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        int64_t made = 0;
        while (made < kSecondsPerIteration * c.out) {
            if (at + inBlock * ch > input.size()) at = 0;
            size_t used = 0, done = 0;
            process(input.data() + at, inBlock, out.data(), size_t(block) * 2, used, done);
            at += used * ch;
            made += int64_t(done);
            benchmark::DoNotOptimize(out.data());
        }
        frames += made;
    }
    setCounters(state, frames);
}

void BM_Soxr(benchmark::State& state) {
    const Conversion c = kConversions[state.range(0)];
    const int64_t block = kReadSizes[state.range(1)];
    soxr_error_t err = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0); // the library's default
    soxr_t s = soxr_create(c.in, c.out, unsigned(c.channels), &err, &io, &q, nullptr);
    if (err) {
        state.SkipWithError(err);
        return;
    }
    runPeer(state, c, block,
            [&](const float* in, size_t n, float* out, size_t room, size_t& used, size_t& made) {
                soxr_process(s, in, n, &used, out, room, &made);
            });
    soxr_delete(s);
    state.SetLabel(label(c, block));
}

void BM_Samplerate(benchmark::State& state) {
    const Conversion c = kConversions[state.range(0)];
    const int64_t block = kReadSizes[state.range(1)];
    const int converter = int(state.range(2));
    int err = 0;
    SRC_STATE* s = src_new(converter, c.channels, &err);
    if (!s) {
        state.SkipWithError(src_strerror(err));
        return;
    }
    runPeer(state, c, block,
            [&](const float* in, size_t n, float* out, size_t room, size_t& used, size_t& made) {
                SRC_DATA d{};
                d.data_in = in;
                d.input_frames = long(n);
                d.data_out = out;
                d.output_frames = long(room);
                d.src_ratio = double(c.out) / c.in;
                src_process(s, &d);
                used = size_t(d.input_frames_used);
                made = size_t(d.output_frames_gen);
            });
    src_delete(s);
    state.SetLabel(label(c, block) +
                   (converter == SRC_SINC_FASTEST ? " sinc-fastest" : " sinc-medium"));
}

BENCHMARK(BM_Kav)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Soxr)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Samplerate)
    ->ArgsProduct({{0, 1, 2}, {2}, {SRC_SINC_FASTEST, SRC_SINC_MEDIUM_QUALITY}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kav::bench::CounterReporter reporter("frames/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\noutput frames per CPU second, and this resampler's throughput over each:\n");
    for (const Conversion& c : kConversions)
        for (const int64_t block : kReadSizes) {
            const std::string l = label(c, block);
            const double kav = reporter.value("BM_Kav", l);
            if (kav == 0) continue;
            std::printf("  %-20s kav            %8.2f M/s  (%.0f x real time)\n", l.c_str(),
                        kav / 1e6, kav / c.out);
            const std::pair<const char*, double> peers[] = {
                {"soxr HQ", reporter.value("BM_Soxr", l)},
                {"samplerate fastest", reporter.value("BM_Samplerate", l + " sinc-fastest")},
                {"samplerate medium", reporter.value("BM_Samplerate", l + " sinc-medium")}};
            for (const auto& [name, r] : peers)
                if (r > 0)
                    std::printf("  %-20s %-18s %8.2f M/s  ratio %.2f\n", "", name, r / 1e6,
                                kav / r);
        }
    benchmark::Shutdown();
    return 0;
}
