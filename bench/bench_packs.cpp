// The pack loaders' speed: the announcement audio decoder alone, and a whole 30-minute
// announcement file loaded into a library (decode, WAV files, records). The coder that makes
// the file is the tests' one, written from the format. bench_packs.sh sets these against
// sox and cp in the same run.
#include "delivery/packs/AnnouncementPack.h"
#include "delivery/packs/PredictiveBlockDecoder.h"
#include "tests/delivery/PackTestSupport.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

using namespace kav;

constexpr size_t kBlockSamples = 30 * 22050; // 30 s of announcement audio
constexpr int kFileBlocks = 60;              // 30 minutes in all

// A 180 Hz tone whose loudness swings between 0.2 and 1.0 of the amplitude three times a second,
// with Gaussian noise on top. The generator is seeded by the caller, so each run codes the same
// samples.
std::vector<int32_t> speech(size_t n, bool twelveBit, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, twelveBit ? 60 : 4);
    const double amplitude = twelveBit ? 1500 : 90;
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / 22050;
        const double s =
            amplitude * std::sin(6.2832 * 180 * t) * (0.6 + 0.4 * std::sin(6.2832 * 3 * t));
        // The noise has no upper bound, so the sum is held to the signed range of 8 or 12 bits; at
        // 8 bits a sum of 131 becomes 127.
        v[i] = std::clamp(int32_t(std::lround(s + noise(random))), twelveBit ? -2048 : -128,
                          twelveBit ? 2047 : 127);
    }
    return v;
}

// The first call codes both blocks, whichever is asked for, and later calls return the same
// objects. Both benchmarks call this before their timed loops, so coding is never timed.
const test::CodedBlock& codedBlock(bool twelveBit) {
    static const test::CodedBlock eight = test::codeBlock(speech(kBlockSamples, false, 1), false);
    static const test::CodedBlock twelve = test::codeBlock(speech(kBlockSamples, true, 2), true);
    return twelveBit ? twelve : eight;
}

void BM_DecodeBlock(benchmark::State& state) {
    const bool twelveBit = state.range(0) == 12;
    const test::CodedBlock& block = codedBlock(twelveBit);
    std::vector<int16_t> out(4096);
    for (auto _ : state) {
        // A decoder runs once from start to done, so each iteration needs a new one.
        PredictiveBlockDecoder d(int64_t(kBlockSamples), twelveBit);
        size_t at = 0;
        while (!d.done()) {
            // Every step overwrites the same 4096 samples, and `at` moves on by the coded bytes
            // the step used.
            const auto step = d.decode(std::span(block.coded).subspan(at), out);
            at += step.consumed;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["frames/s"] = benchmark::Counter(
        double(kBlockSamples) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeBlock)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_LoadAnnouncementFile(benchmark::State& state) {
    std::vector<test::PackEntry> entries;
    std::vector<std::vector<uint8_t>> blocks;
    // Entry and block share one id, counted from 1. Even blocks are 8-bit and odd ones 12-bit, so
    // the file holds 30 of each.
    for (int i = 0; i < kFileBlocks; ++i) {
        test::PackEntry e;
        e.name = "Announcement " + std::to_string(i);
        e.id = uint32_t(i + 1);
        e.samples = uint32_t(kBlockSamples);
        e.flags1 = 8 | 64;
        e.days = 0x3E;
        e.script = "Announcement text";
        entries.push_back(e);
        blocks.push_back(test::packBlock(e.id, codedBlock(i % 2 == 1), kBlockSamples, i % 2 == 1));
    }
    test::PackFixture f;
    const std::string file = f.pack + "/customer.wef";
    test::writeBytes(file, test::packFile(1, 4, test::packList(entries, 1), blocks));
    for (auto _ : state) {
        if (loadAnnouncementPack(file, f.load) != kPackLoaded) state.SkipWithError("load failed");
    }
    // One load counts 60 blocks of 661,500 samples, 39,690,000 in all.
    state.counters["frames/s"] =
        benchmark::Counter(double(kBlockSamples) * kFileBlocks * double(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadAnnouncementFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
