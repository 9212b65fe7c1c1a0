#pragma once
// What the DSP benchmarks share: in-memory material (a few seconds of music-like sound,
// tones and noise at 16-bit scale, handed out endlessly so that decoding is not timed) and
// a console reporter that keeps one counter of every run for the summary lines.
#include "audio/AudioSource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kav::bench {

inline std::vector<Sample> musicLike(int32_t rate, int channels, int64_t frames) {
    std::vector<Sample> v(size_t(frames * channels));
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0, 2000);
    const double tones[] = {110, 440, 1250, 3100, 7000};
    for (int64_t f = 0; f < frames; ++f) {
        double x = noise(rng);
        for (double hz : tones) x += 40000 * std::sin(2 * std::numbers::pi * hz * double(f) / rate);
        for (int c = 0; c < channels; ++c)
            v[size_t(f * channels + c)] = Sample(std::lround(x * (c ? 0.8 : 1.0)));
    }
    return v;
}

class LoopSource final : public AudioSource {
public:
    LoopSource(int32_t rate, int channels, int64_t frames = 0)
        : AudioSource(rate, channels, kPcmPeak),
          data_(musicLike(rate, channels, frames ? frames : 3 * rate)) {}
    void read(std::span<Sample> out) override {
        size_t done = 0;
        while (done < out.size()) {
            const size_t n = std::min(out.size() - done, data_.size() - at_);
            std::memcpy(out.data() + done, data_.data() + at_, n * sizeof(Sample));
            done += n;
            at_ = (at_ + n) % data_.size();
        }
        position_ += int64_t(out.size()) / channels();
    }
    int64_t position() const override { return position_; }
    int64_t length() const override { return INT64_MAX / 2; }
    void seek(int64_t frame) override {
        position_ = frame;
        at_ = size_t(frame % int64_t(data_.size() / size_t(channels()))) * size_t(channels());
    }
    const std::vector<Sample>& data() const { return data_; }

private:
    std::vector<Sample> data_;
    size_t at_ = 0;
    int64_t position_ = 0;
};

// Keeps `counter` of each run (the median when runs are repeated), by function and label.
class CounterReporter final : public benchmark::ConsoleReporter {
public:
    explicit CounterReporter(std::string counter) : counter_(std::move(counter)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            auto it = r.counters.find(counter_);
            if (it != r.counters.end())
                values_[{r.run_name.function_name, r.report_label}] = it->second.value;
        }
    }
    double value(const std::string& function, const std::string& label = {}) const {
        auto it = values_.find({function, label});
        return it == values_.end() ? 0 : it->second;
    }
    const std::map<std::pair<std::string, std::string>, double>& values() const { return values_; }

private:
    std::string counter_;
    std::map<std::pair<std::string, std::string>, double> values_;
};

} // namespace kav::bench
