// Cost of one device's whole output chain: item streams (gain, rate conversion), a sum of
// two items standing in for the device mix, ActiveEq, Compressor and PeakLimiter, read in
// 100 ms blocks and turned into 16-bit samples and level bytes as the output filler does.
// Reported as a real-time factor per device and as the share of one core that eight
// devices take. "bench_chain --run FILE" plays a WAV file through one device's chain once,
// for bench_chain.sh to time against an ffmpeg filter graph doing the same.
#include "DspBenchSources.h"
#include "audio/OpenAudio.h"
#include "audio/SampleConvert.h"
#include "audio/SourceRef.h"
#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/GainFilter.h"
#include "audio/dsp/Level.h"
#include "audio/dsp/PeakLimiter.h"
#include "audio/resample/Resample.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace kav;

constexpr int64_t kSeconds = 10;
constexpr int64_t kBlock = 4410;

// The per-item stream the engine queues, over endless in-memory material.
SourceRef itemStream(int32_t rate, int channels, Db left, Db right) {
    SourceRef s = convertChannels(SourceRef::make<bench::LoopSource>(rate, channels), 2);
    s = SourceRef::make<GainFilter>(std::move(s), left, right);
    return resampleTo(std::move(s), 44100);
}

// current + next, sample by sample, as the device mix adds an overlap.
class SumSource final : public AudioSource {
public:
    SumSource(SourceRef a, SourceRef b)
        : AudioSource(44100, 2, kWidePeak), a_(std::move(a)), b_(std::move(b)),
          scratch_(size_t(kMaxReadFrames) * 2) {}
    void read(std::span<Sample> out) override {
        a_->read(out);
        const std::span<Sample> other(scratch_.data(), out.size());
        b_->read(other);
        for (size_t i = 0; i < out.size(); ++i) out[i] += other[i];
        position_ += int64_t(out.size() / 2);
    }
    int64_t position() const override { return position_; }
    int64_t length() const override { return INT64_MAX / 2; }

private:
    SourceRef a_, b_;
    std::vector<Sample> scratch_;
    int64_t position_ = 0;
};

// The mix's filters, as the device chain puts them after the mix.
SourceRef mixFilters(SourceRef mix) {
    mix = makeActiveEq(std::move(mix), 0, 0);
    mix = makeCompressor(std::move(mix), -6, 2);
    return makeLimiter(std::move(mix), kLimiterCeiling);
}

SourceRef deviceChain(bool overlap) {
    SourceRef music = itemStream(48000, 2, -3, -3);
    SourceRef mix = overlap
                        ? SourceRef::make<SumSource>(std::move(music), itemStream(22050, 1, 0, -6))
                        : std::move(music);
    return mixFilters(std::move(mix));
}

// What the output filler does with each block: 16-bit samples and the level bytes.
struct OutputBlock {
    std::vector<int16_t> pcm;
    std::array<int8_t, 8> levels{};
    explicit OutputBlock(size_t samples) : pcm(samples) {}
    void take(std::span<const Sample> block, int channels) {
        samplesToPcm16WithLevels(block, channels, pcm.data(), levels);
        benchmark::DoNotOptimize(pcm.data());
        benchmark::DoNotOptimize(levels.data());
    }
};

void run(benchmark::State& state, SourceRef chain) {
    std::vector<Sample> out(size_t(kBlock) * size_t(chain->channels()));
    OutputBlock device(out.size());
    int64_t frames = 0;
    for (auto _ : state) {
        for (int64_t n = 0; n < kSeconds * 44100; n += kBlock) {
            chain->read(out);
            device.take(out, chain->channels());
        }
        frames += kSeconds * 44100;
    }
    state.counters["x real time"] =
        benchmark::Counter(double(frames) / 44100, benchmark::Counter::kIsRate);
}

void BM_DeviceChain_TwoItems(benchmark::State& state) {
    run(state, deviceChain(true));
}
void BM_DeviceChain_OneItem(benchmark::State& state) {
    run(state, deviceChain(false));
}

// The stages one at a time over 44100 Hz stereo, for the breakdown.
SourceRef plain() {
    return SourceRef::make<bench::LoopSource>(44100, 2);
}
void BM_Stage_Resample48k(benchmark::State& state) {
    run(state, itemStream(48000, 2, -3, -3));
}
void BM_Stage_Resample22kMono(benchmark::State& state) {
    run(state, itemStream(22050, 1, 0, 0));
}
void BM_Stage_Gain(benchmark::State& state) {
    run(state, SourceRef::make<GainFilter>(plain(), -3, -6));
}
void BM_Stage_ActiveEq(benchmark::State& state) {
    run(state, makeActiveEq(plain(), 0, 0));
}
void BM_Stage_Compressor(benchmark::State& state) {
    run(state, makeCompressor(plain(), -6, 2));
}
void BM_Stage_Limiter(benchmark::State& state) {
    run(state, makeLimiter(SourceRef::make<GainFilter>(plain(), 12, 12), kLimiterCeiling));
}

// The output block's 16-bit conversion and level bytes: as two passes (the conversion,
// then each channel's level) and as the one pass the filler makes.
void outputStage(benchmark::State& state, bool onePass) {
    const auto material = bench::musicLike(44100, 2, 44100);
    std::vector<int16_t> pcm(size_t(kBlock) * 2);
    std::array<int8_t, 8> levels{};
    int64_t frames = 0;
    for (auto _ : state) {
        for (size_t at = 0; at + pcm.size() <= material.size(); at += pcm.size()) {
            const std::span<const Sample> block(material.data() + at, pcm.size());
            if (onePass) {
                samplesToPcm16WithLevels(block, 2, pcm.data(), levels);
            } else {
                samplesToPcm16Saturated(block, pcm.data());
                for (int c = 0; c < 2; ++c)
                    levels[size_t(c)] = int8_t(measureChannelLevel(block, 2, c));
            }
            benchmark::DoNotOptimize(pcm.data());
            benchmark::DoNotOptimize(levels.data());
            frames += kBlock;
        }
    }
    state.counters["x real time"] =
        benchmark::Counter(double(frames) / 44100, benchmark::Counter::kIsRate);
}
void BM_Stage_OutputTwoPasses(benchmark::State& state) {
    outputStage(state, false);
}
void BM_Stage_OutputOnePass(benchmark::State& state) {
    outputStage(state, true);
}

BENCHMARK(BM_DeviceChain_TwoItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceChain_OneItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_Resample48k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_Resample22kMono)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_Gain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_ActiveEq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_Compressor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_Limiter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_OutputTwoPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stage_OutputOnePass)->Unit(benchmark::kMillisecond);

// One device's chain over a WAV file, to its end.
int playFile(const char* path) {
    SourceRef s = openWav(path);
    if (!s->ok()) {
        std::fprintf(stderr, "bench_chain: cannot open %s\n", path);
        return 1;
    }
    s = convertChannels(std::move(s), 2);
    s = SourceRef::make<GainFilter>(std::move(s), -3, -3);
    SourceRef chain = mixFilters(resampleTo(std::move(s), 44100));
    std::vector<Sample> out(size_t(kBlock) * 2);
    OutputBlock device(out.size());
    while (chain->position() < chain->length()) {
        chain->read(out);
        device.take(out, 2);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) return playFile(argv[2]);
    benchmark::Initialize(&argc, argv);
    bench::CounterReporter reporter("x real time");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nper device: real-time factor; eight devices: share of one core\n");
    for (const auto& [name, factor] : reporter.values())
        std::printf("  %-28s x%8.0f   8 devices %6.2f %%\n", name.first.c_str(), factor,
                    800.0 / factor);
    benchmark::Shutdown();
    return 0;
}
