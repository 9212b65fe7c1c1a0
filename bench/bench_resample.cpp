// Throughput of the resampler against libsoxr (default quality) and libsamplerate, in the
// same run, on the same material: output frames per second of CPU time, and the ratios,
// at each read size from a tenth of a device buffer to a large pull. Interleaved rounds
// and one CPU: bench/bench_resample.sh.
#include "DspBenchSources.h"
#include "audio/SourceRef.h"
#include "audio/resample/Resample.h"
#include "audio/resample/Resampler.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <cstdio>
#include <cstdlib>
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
// The benchmarks' first argument and the N of --instructions are indexes into this table, so
// reordering it changes what they select.
const Conversion kConversions[] = {{48000, 44100, 2}, {22050, 44100, 1}, {8000, 44100, 1}};

// Besides being printed, this text is the key by which main() finds the results that belong
// together, for example "48000->44100 stereo /1260". The benchmarks and main() must build it in
// the same way.
std::string label(const Conversion& c, int64_t block) {
    return std::to_string(c.in) + "->" + std::to_string(c.out) +
           (c.channels == 2 ? " stereo" : " mono") + " /" + std::to_string(block);
}

void setCounters(benchmark::State& state, int64_t outFrames) {
    // The rate divides by the benchmark's CPU time. main() asks its reporter for a counter of
    // exactly this name.
    state.counters["frames/s"] = benchmark::Counter(double(outFrames), benchmark::Counter::kIsRate);
}

constexpr auto kBest = kav::PolyphaseEngine::Kernel::lanesAvx512;
constexpr auto kAvx2 = kav::PolyphaseEngine::Kernel::lanesAvx2;

// `most` pins the inner loops no better than that kernel, to show what machines without
// AVX-512 get.
kav::SourceRef kavConverter(const Conversion& c, kav::PolyphaseEngine::Kernel most = kBest) {
    kav::SourceRef r =
        kav::resampleTo(kav::SourceRef::make<kav::bench::LoopSource>(c.in, c.channels), c.out);
    // The limit applies only if the conversion gave a Resampler; another kind of source is
    // returned as it is. It is set here, before the first read.
    if (auto* resampler = dynamic_cast<kav::Resampler*>(r.get()))
        resampler->engine().limitKernel(most);
    return r;
}

// One iteration's work, out of line so that callgrind can count it alone (--instructions).
[[gnu::noinline]] void kavRun(kav::AudioSource& r, std::span<Sample> out, int64_t frames) {
    // `out` holds interleaved samples, so its size is divided by the channels to get frames. Reads
    // of 1260 frames reach 441,000 after 350 rounds.
    const int64_t block = int64_t(out.size()) / r.channels();
    for (int64_t n = 0; n < frames; n += block) {
        r.read(out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Kav(benchmark::State& state) {
    const Conversion c = kConversions[state.range(0)];
    const int64_t block = kReadSizes[state.range(1)];
    const auto most = kav::PolyphaseEngine::Kernel(state.range(2));
    // The converter is made once and keeps its state between iterations, so setting it up is not
    // timed.
    kav::SourceRef r = kavConverter(c, most);
    std::vector<Sample> out(size_t(block * c.channels));
    int64_t frames = 0;
    for (auto _ : state) {
        kavRun(*r, out, kSecondsPerIteration * c.out);
        frames += kSecondsPerIteration * c.out;
    }
    setCounters(state, frames);
    // The suffix keeps the limited run apart from the full one of the same size; main() looks it
    // up with the same text.
    state.SetLabel(label(c, block) + (most == kAvx2 ? " avx2" : ""));
}

// The peers take float samples, so full scale is mapped to 1.0.
std::vector<float> asFloat(const std::vector<Sample>& v) {
    std::vector<float> f(v.size());
    for (size_t i = 0; i < v.size(); ++i) f[i] = float(v[i]) / float(kav::kFullScale);
    return f;
}

// Feeds a peer library the same material as float, the input of one read at a time, until
// each iteration has made ten seconds of output. process(in, frames, out, capacity, used,
// made).
struct PeerFeed {
    std::vector<float> input;
    // `at` counts single floats, while `inBlock` counts frames.
    size_t at = 0, inBlock;
    std::vector<float> out;
    PeerFeed(const Conversion& c, int64_t block)
        : input(asFloat(kav::bench::musicLike(c.in, c.channels, 3 * c.in))),
          inBlock(size_t(block) * size_t(c.in) / size_t(c.out) + 1),
          out(size_t(block) * 2 * size_t(c.channels)) {}
};

template <class Process>
[[gnu::noinline]] int64_t peerRun(PeerFeed& f, int channels, int64_t frames, Process& process) {
    const size_t ch = size_t(channels);
    int64_t made = 0;
    while (made < frames) {
        // Starts again at the beginning when a whole block no longer fits, so the library never
        // reads past the end. The three seconds of input thus serve any length of run.
        if (f.at + f.inBlock * ch > f.input.size()) f.at = 0;
        size_t used = 0, done = 0;
        process(f.input.data() + f.at, f.inBlock, f.out.data(), f.out.size() / ch, used, done);
        // Only the input used is passed over; what the library left is offered again in the next
        // call.
        f.at += used * ch;
        made += int64_t(done);
        benchmark::DoNotOptimize(f.out.data());
    }
    return made;
}

template <class Process>
void runPeer(benchmark::State& state, const Conversion& c, int64_t block, Process&& process) {
    // The material is made and turned into float here, before the timed loop.
    PeerFeed feed(c, block);
    int64_t frames = 0;
    for (auto _ : state) frames += peerRun(feed, c.channels, kSecondsPerIteration * c.out, process);
    setCounters(state, frames);
}

// Wraps a soxr handle as the `process` that peerRun() calls. It deletes the handle when destroyed
// and so cannot be copied. A failed creation leaves its message in `err`, to be checked before the
// first call.
struct Soxr {
    soxr_t s = nullptr;
    soxr_error_t err = nullptr;
    explicit Soxr(const Conversion& c) {
        soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0); // the library's default
        s = soxr_create(c.in, c.out, unsigned(c.channels), &err, &io, &q, nullptr);
    }
    Soxr(const Soxr&) = delete;
    Soxr& operator=(const Soxr&) = delete;
    ~Soxr() { soxr_delete(s); }
    void operator()(const float* in, size_t n, float* out, size_t room, size_t& used,
                    size_t& made) {
        // Both lengths and both results count frames, not single samples, as peerRun() expects.
        soxr_process(s, in, n, &used, out, room, &made);
    }
};

void BM_Soxr(benchmark::State& state) {
    const Conversion c = kConversions[state.range(0)];
    const int64_t block = kReadSizes[state.range(1)];
    Soxr soxr(c);
    if (soxr.err) {
        state.SkipWithError(soxr.err);
        return;
    }
    runPeer(state, c, block, soxr);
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
                // Clearing the struct leaves end_of_input at 0, which tells the library that more
                // input follows, so it keeps its state from call to call.
                SRC_DATA d{};
                d.data_in = in;
                d.input_frames = long(n);
                d.data_out = out;
                d.output_frames = long(room);
                // The ratio is output over input: 44100 / 48000 is 0.91875.
                d.src_ratio = double(c.out) / c.in;
                src_process(s, &d);
                used = size_t(d.input_frames_used);
                made = size_t(d.output_frames_gen);
            });
    // runPeer() has returned by now, so the lambda that uses the handle is no longer called.
    src_delete(s);
    state.SetLabel(label(c, block) +
                   (converter == SRC_SINC_FASTEST ? " sinc-fastest" : " sinc-medium"));
}

// The arguments are the conversion, the read size and the best kernel allowed, the first two as
// indexes: three conversions at four sizes make 12 runs.
BENCHMARK(BM_Kav)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}, {int(kBest)}})
    ->Unit(benchmark::kMillisecond);
// Only size 1, the 1260 frames of the device chain, is run with the limit, so the table has an
// AVX2 line at that size alone.
BENCHMARK(BM_Kav)->ArgsProduct({{0, 1, 2}, {1}, {int(kAvx2)}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Soxr)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Samplerate)
    ->ArgsProduct({{0, 1, 2}, {2}, {SRC_SINC_FASTEST, SRC_SINC_MEDIUM_QUALITY}})
    ->Unit(benchmark::kMillisecond);

} // namespace

// "--instructions kav|soxr N": ten seconds of conversion N in the device chain's reads, for
// callgrind to count with --toggle-collect (bench_resample.sh).
int countedRun(const std::string& who, int index) {
    const Conversion c = kConversions[index];
    const int64_t block = 1260, frames = kSecondsPerIteration * c.out;
    if (who == "kav") {
        kav::SourceRef r = kavConverter(c);
        std::vector<Sample> out(size_t(block * c.channels));
        kavRun(*r, out, frames);
    } else {
        Soxr soxr(c);
        PeerFeed feed(c, block);
        peerRun(feed, c.channels, frames, soxr);
    }
    std::printf("%s %s", who.c_str(), label(c, block).c_str());
    return 0;
}

int main(int argc, char** argv) {
    // Handled before the benchmark library sees the arguments, so no benchmark runs in this mode.
    if (argc == 4 && std::string(argv[1]) == "--instructions")
        return countedRun(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    kav::bench::CounterReporter reporter("frames/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\noutput frames per CPU second, and this resampler's throughput over each:\n");
    for (const Conversion& c : kConversions)
        for (const int64_t block : kReadSizes) {
            const std::string l = label(c, block);
            const double kav = reporter.value("BM_Kav", l);
            // No result for this conversion and size, for example because a filter left it out, so
            // there is nothing to compare.
            if (kav == 0) continue;
            // Frames per second over the output rate gives the multiple of real time: 44.1 M/s at
            // 44,100 is 1000.
            std::printf("  %-20s kav            %8.2f M/s  (%.0f x real time)\n", l.c_str(),
                        kav / 1e6, kav / c.out);
            if (const double avx2 = reporter.value("BM_Kav", l + " avx2"))
                std::printf("  %-20s kav, AVX2 at most %5.2f M/s  ratio %.2f\n", "", avx2 / 1e6,
                            avx2 / reporter.value("BM_Soxr", l));
            const std::pair<const char*, double> peers[] = {
                {"soxr HQ", reporter.value("BM_Soxr", l)},
                {"samplerate fastest", reporter.value("BM_Samplerate", l + " sinc-fastest")},
                {"samplerate medium", reporter.value("BM_Samplerate", l + " sinc-medium")}};
            // A peer that was not run at this size has no value and is left out, which also avoids
            // dividing by zero. A ratio above 1 means this resampler is faster.
            for (const auto& [name, r] : peers)
                if (r > 0)
                    std::printf("  %-20s %-18s %8.2f M/s  ratio %.2f\n", "", name, r / 1e6,
                                kav / r);
        }
    benchmark::Shutdown();
    return 0;
}
