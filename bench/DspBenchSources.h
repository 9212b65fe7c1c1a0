#pragma once
// In-memory material for the DSP benchmarks: a few seconds of music-like sound (tones
// and noise at 16-bit scale), handed out endlessly so that decoding is not timed.
#include "audio/AudioSource.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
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

} // namespace kav::bench
