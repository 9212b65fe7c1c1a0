// Decode speed of the MP3 source: seconds of audio per second of CPU time (the real-time
// factor), read in 100 ms blocks as a sound device would. Files come from KAV_BENCH_MP3
// (colon-separated paths); without it a 60 s 128 kbit/s stereo file is made with lame.
// "bench_mp3 --decode FILE..." decodes each file once and exits, so that bench_mp3.sh can
// time it the same way as the other decoders.
#include "audio/mp3/OpenMp3.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Returns the seconds of audio decoded.
double decodeOnce(const std::string& path) {
    kav::SourceRef s = kav::openMp3(path);
    if (!s->ok()) return 0;
    const int64_t block = s->sampleRate() / 10;
    std::vector<kav::Sample> out(size_t(block) * size_t(s->channels()));
    while (s->position() < s->length()) {
        s->read(out);
        benchmark::DoNotOptimize(out.data());
    }
    return double(s->length()) / s->sampleRate();
}

void BM_Mp3Decode(benchmark::State& state, std::string path) {
    double seconds = 0;
    for (auto _ : state) seconds += decodeOnce(path);
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(std::filesystem::path(path).filename().string());
}

std::vector<std::string> benchFiles(std::string& made) {
    std::vector<std::string> files;
    if (const char* list = std::getenv("KAV_BENCH_MP3")) {
        std::string all(list);
        for (size_t at = 0; at <= all.size();) {
            size_t end = all.find(':', at);
            if (end == std::string::npos) end = all.size();
            if (end > at) files.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return files;
    }
    auto dir =
        std::filesystem::temp_directory_path() / ("kav-bench-mp3-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    made = dir.string();
    const std::string wav = (dir / "in.wav").string(), mp3 = (dir / "music128.mp3").string();
    const std::string cmd =
        "sox -R -n -r 44100 -c 2 -b 16 '" + wav +
        "' synth 60 pinknoise synth 60 sine mix 200-6000 gain -12 >/dev/null 2>&1"
        " && lame --quiet -b 128 '" +
        wav + "' '" + mp3 + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) files.push_back(mp3);
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--decode") == 0) {
        for (int i = 2; i < argc; ++i)
            if (decodeOnce(argv[i]) <= 0) return 1;
        return 0;
    }
    std::string made;
    std::vector<std::string> files = benchFiles(made);
    if (files.empty())
        std::fprintf(stderr, "bench_mp3: no files (set KAV_BENCH_MP3 or install sox and lame)\n");
    for (const std::string& f : files)
        benchmark::RegisterBenchmark(
            ("Mp3Decode/" + std::filesystem::path(f).filename().string()).c_str(), BM_Mp3Decode, f)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!made.empty()) std::filesystem::remove_all(made);
    return 0;
}
