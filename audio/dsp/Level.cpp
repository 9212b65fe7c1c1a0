#include "audio/dsp/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kav {

namespace {

// Sum of (s >> 5)^2 over every `stride`-th sample. The 64-bit sum keeps it exact for any
// block a source may hand out.
template <int Stride>
uint64_t sumOfSquares(const Sample* s, size_t count) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const int64_t v = s[i * Stride] >> 5;
        sum += uint64_t(v * v);
    }
    return sum;
}

uint64_t sumOfSquares(const Sample* s, size_t count, int stride) {
    switch (stride) {
    case 1: return sumOfSquares<1>(s, count);
    case 2: return sumOfSquares<2>(s, count);
    default: {
        uint64_t sum = 0;
        for (size_t i = 0; i < count; ++i) {
            const int64_t v = s[i * size_t(stride)] >> 5;
            sum += uint64_t(v * v);
        }
        return sum;
    }
    }
}

} // namespace

Db levelOfMeanSquare(uint64_t meanSquare) {
    if (meanSquare == 0) return -127;
    const long level = std::lround(10.0 * std::log10(double(meanSquare) / 8388626.0));
    return Db(std::clamp<long>(level, -127, 127));
}

Db measureLevel(std::span<const Sample> samples) {
    if (samples.empty()) return -127;
    return levelOfMeanSquare(sumOfSquares(samples.data(), samples.size(), 1) / samples.size());
}

Db measureChannelLevel(std::span<const Sample> frames, int channels, int channel) {
    if (channels <= 0 || channel < 0 || channel >= channels) return -127;
    const size_t count = frames.size() / size_t(channels);
    if (count == 0) return -127;
    return levelOfMeanSquare(sumOfSquares(frames.data() + channel, count, channels) / count);
}

int32_t measurePeak(std::span<const Sample> samples) {
    Sample hi = 0, lo = 0;
    for (Sample s : samples) {
        hi = std::max(hi, s);
        lo = std::min(lo, s);
    }
    return int32_t(std::min<int64_t>(std::max<int64_t>(hi, -int64_t(lo)), INT32_MAX));
}

} // namespace kav
