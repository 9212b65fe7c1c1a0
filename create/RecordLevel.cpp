/*
 * Reduces a buffer of interleaved samples to whole-dB peaks, one per channel, and one level for
 * the buffer. The recorder compares that level with its thresholds.
 */
#include "create/RecordLevel.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kav {

Db peakLevel(int32_t peak) {
    // The logarithm of 0 is not finite, so silence is answered apart. A peak of 65536 gives -6,
    // and 524288 gives 12.
    if (peak <= 0) return kDbSilence;
    const double db = std::round(20.0 * std::log10(double(peak) / 131072.0));
    return Db(std::clamp(db, -127.0, 127.0));
}

Db bufferLevel(std::span<const Sample> frames, int channels, std::span<int8_t> levels) {
    channels = std::max(1, channels);
    // Samples after the last whole frame are left out.
    const size_t count = frames.size() / size_t(channels);
    Db loudest = kDbSilence;
    for (int c = 0; c < channels && size_t(c) < levels.size(); ++c) {
        int32_t peak = 0;
        const Sample* p = frames.data() + c;
        for (size_t i = 0; i < count; ++i) {
            const int32_t v = p[i * size_t(channels)];
            // The most negative value has no positive twin.
            const int32_t m = v < -INT32_MAX ? INT32_MAX : (v < 0 ? -v : v);
            peak = std::max(peak, m);
        }
        levels[size_t(c)] = int8_t(peakLevel(peak));
        // Further channels get their level but do not raise the buffer's.
        if (c < 2) loudest = std::max<Db>(loudest, levels[size_t(c)]);
    }
    return loudest;
}

} // namespace kav
