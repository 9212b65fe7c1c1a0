#pragma once
// Small generator sources for the filter tests: any function of (frame, channel) and a
// buffer of samples, and the measures the tests take of what comes out (tone fits).
#include "AudioFixtures.h"
#include "audio/AudioSource.h"
#include "audio/SourceRef.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace kav::test {

// Samples from a function of the frame index; zeros before frame 0 and from `length` on.
// Seekable anywhere, like a file source with pre-roll.
class FunctionSource final : public AudioSource {
public:
    using Fn = std::function<Sample(int64_t frame, int channel)>;
    FunctionSource(int32_t rate, int channels, int64_t length, Fn fn, int32_t peak = kPcmPeak)
        : AudioSource(rate, channels, peak), length_(length), fn_(std::move(fn)) {}
    void read(std::span<Sample> out) override {
        const int ch = channels();
        const size_t frames = out.size() / size_t(ch);
        for (size_t i = 0; i < frames; ++i, ++position_)
            for (int c = 0; c < ch; ++c)
                out[i * size_t(ch) + size_t(c)] =
                    position_ >= 0 && position_ < length_ ? fn_(position_, c) : 0;
        ++reads_;
    }
    int64_t position() const override { return position_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { position_ = frame; }
    void fail(SourceStatus status) { setStatus(status); }
    int reads() const { return reads_; }

private:
    int64_t length_;
    Fn fn_;
    int64_t position_ = 0;
    int reads_ = 0;
};

inline SourceRef functionSource(int32_t rate, int channels, int64_t length, FunctionSource::Fn fn,
                                int32_t peak = kPcmPeak) {
    return SourceRef::make<FunctionSource>(rate, channels, length, std::move(fn), peak);
}

// The same on every channel: amplitude x sin(2 pi f n / rate + phase), rounded.
inline SourceRef sineSource(int32_t rate, int channels, double hz, double amplitude, int64_t length,
                            double phase = 0.0) {
    return functionSource(rate, channels, length, [=](int64_t n, int) {
        return Sample(std::lround(amplitude *
                                  std::sin(2 * std::numbers::pi * hz * double(n) / rate + phase)));
    });
}

// +amplitude for the first half of each period, -amplitude for the second.
inline SourceRef squareSource(int32_t rate, int channels, double hz, Sample amplitude,
                              int64_t length) {
    return functionSource(rate, channels, length, [=](int64_t n, int) {
        const double cycles = double(n) * hz / rate;
        return cycles - std::floor(cycles) < 0.5 ? amplitude : Sample(-amplitude);
    });
}

// Interleaved samples handed out as a source.
inline SourceRef bufferSource(int32_t rate, int channels, std::vector<Sample> samples,
                              int32_t peak = kPcmPeak) {
    auto data = std::make_shared<std::vector<Sample>>(std::move(samples));
    const int64_t frames = int64_t(data->size()) / channels;
    return functionSource(
        rate, channels, frames,
        [data, channels](int64_t n, int c) { return (*data)[size_t(n * channels + c)]; }, peak);
}

// Uniform random samples in -amplitude..amplitude.
inline std::vector<Sample> randomSamples(uint32_t seed, size_t count, Sample amplitude) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<Sample> d(-amplitude, amplitude);
    std::vector<Sample> v(count);
    for (Sample& s : v) s = d(rng);
    return v;
}

// One channel of interleaved frames.
inline std::vector<double> channelOf(const std::vector<Sample>& frames, int channels, int channel) {
    std::vector<double> v(frames.size() / size_t(channels));
    for (size_t i = 0; i < v.size(); ++i) v[i] = frames[i * size_t(channels) + size_t(channel)];
    return v;
}

// Least-squares fit of a sine at `hz` (rate `rate`) to x: its amplitude and the RMS of
// what is left over.
struct ToneFit {
    double amplitude = 0;
    double residualRms = 0;
};
inline ToneFit fitTone(const std::vector<double>& x, double hz, double rate) {
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double w = 2 * std::numbers::pi * hz * double(n) / rate;
        const double s = std::sin(w), c = std::cos(w);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        xs += x[n] * s;
        xc += x[n] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double rest = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double w = 2 * std::numbers::pi * hz * double(n) / rate;
        const double e = x[n] - a * std::sin(w) - b * std::cos(w);
        rest += e * e;
    }
    return {std::hypot(a, b), std::sqrt(rest / double(x.size()))};
}

inline double rms(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v * v;
    return x.empty() ? 0 : std::sqrt(s / double(x.size()));
}

inline double dB(double ratio) {
    return 20 * std::log10(ratio);
}

} // namespace kav::test
