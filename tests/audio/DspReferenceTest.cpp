// The device filters against plain one-pass forms of their arithmetic: whatever the read
// sizes, the block machinery and the vector loops must give the same samples.
#include "TestSources.h"
#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/DbGain.h"
#include "audio/dsp/PeakLimiter.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using Samples = std::vector<Sample>;

// Loudness of n samples in whole dB, from their mean square. A constant 92682 shifts to 2896 and
// gives level 0; twice that gives 6. A mean of zero is caught first, since its logarithm is minus
// infinity. The 64-bit product is needed because a shifted sample can reach 2^26.
int level(const Sample* s, size_t n) {
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += uint64_t(int64_t(s[i] >> 5) * (s[i] >> 5));
    const uint64_t m = sum / n;
    return m == 0 ? -127
                  : int(std::clamp<long>(std::lround(10 * std::log10(m / 8388626.0)), -127, 127));
}

// The entry for db sits at db + 128, so 0 dB is at index 128. Clamping matters because a
// difference of two levels can reach 254 either way.
int32_t tableAt(const std::array<int32_t, 256>& t, int db) {
    return t[size_t(clampDb(db) + 128)];
}

// Loud and quiet stretches, bass and treble, some of it past full scale.
Samples material(int channels, int64_t frames, uint32_t seed) {
    std::mt19937 rng(seed);
    Samples x(size_t(frames * channels));
    double amp = 1e5;
    for (int64_t f = 0; f < frames; ++f) {
        // Loudness changes every 3000 frames, out of step with blocks of 1260 or 1984 frames, so
        // many changes fall inside a block.
        if (f % 3000 == 0) amp = std::pow(10.0, 2.5 + (rng() % 400) / 100.0); // 300 .. 3e6
        for (int c = 0; c < channels; ++c) {
            const double t = double(f) / 44100;
            const double v = amp * (0.6 * std::sin(2 * std::numbers::pi * (60 + 40 * c) * t) +
                                    0.3 * std::sin(2 * std::numbers::pi * 5000 * t)) +
                             double(int(rng() % 2001) - 1000) * amp / 5000;
            // Stays under 0x3FFFFF, the peak the tests declare for their sources.
            x[size_t(f * channels + c)] = Sample(std::clamp(v, -4e6, 4e6));
        }
    }
    return x;
}

// Pieces of 1 to 5000 frames end in the middle of blocks or span several, which exercises the
// buffering of the filter under test.
Samples readInRandomPieces(AudioSource& s, int64_t frames, uint32_t seed) {
    std::mt19937 rng(seed);
    Samples out(size_t(frames * s.channels()));
    for (int64_t at = 0; at < frames;) {
        const int64_t n = std::min<int64_t>(1 + rng() % 5000, frames - at);
        s.read(std::span(out.data() + at * s.channels(), size_t(n * s.channels())));
        at += n;
    }
    return out;
}

// x padded with zeros to whole blocks plus `extra` blocks, as a source reads past its end.
Samples padded(const Samples& x, size_t blockSamples, size_t extra) {
    Samples p = x;
    // Adds a block even when x already fills whole ones, so look-ahead past the last output block
    // stays in range. For 105 full blocks and extra = 2 the result is 108.
    p.resize((x.size() / blockSamples + 1 + extra) * blockSamples, 0);
    return p;
}

// Splits the signal into low, mid and high bands, then scales low and high by gains that follow
// their level relative to the mid band of the next block.
Samples referenceEq(const Samples& in, int ch, int rate, Db bass, Db treble, int64_t frames) {
    const int n = std::clamp(rate / 35, 20, 8192);
    const size_t bs = size_t(n * ch);
    const Samples x = padded(in, bs, 2);
    // One-pole coefficients in 1/256 units, cut to integers: 1, 22 and 62 at 44100 Hz. The filter
    // states carry 8 fraction bits to match.
    auto coef = [&](double f) {
        return int32_t((1 - std::exp(-2 * std::numbers::pi * f / rate)) * 256);
    };
    const int32_t k40 = coef(40), k650 = coef(650), k1950 = coef(1950);
    auto table = [](int p1, int p2) {
        std::array<int32_t, 256> t{};
        int32_t g = dbGain(p1);
        for (int d = -128; d < 128; ++d) {
            // Each step in this range lowers the gain by about 0.5 dB. With p1 = 4 and p2 = -10 it
            // starts at -17, reaches unity at -10 and ends at 8, 26 steps down, at -9 dB. Cutting
            // to an integer at each step is part of the result.
            if (d > clampDb(p2 - 2 * p1) && d <= clampDb(p2 + 18)) g = int32_t(g * 0.944);
            t[size_t(d + 128)] = g;
        }
        return t;
    };
    const auto lowT = table(clampDb(bass + 4), clampDb(bass - 10)),
               highT = table(clampDb(treble + 2), clampDb(treble - 10));
    Samples low(x.size()), mid(x.size()), high(x.size());
    const size_t chn = size_t(ch);
    std::vector<int32_t> a(chn), b(chn), m(chn);
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t c = i % size_t(ch);
        // `low` is read before its state is updated, `mid` after; swapping either order changes
        // the samples. The three bands add up exactly to the input less the slow offset held in
        // `a`.
        int32_t v = x[i] - (a[c] >> 8);
        a[c] += k40 * v;
        low[i] = b[c] >> 8;
        v -= low[i];
        b[c] += k650 * v;
        m[c] += k1950 * (v - (m[c] >> 8));
        mid[i] = m[c] >> 8;
        high[i] = v - mid[i];
    }
    Samples out(size_t(frames * ch));
    // Both gains start at zero, so low and high fade in while mid passes at once.
    int32_t gl = 0, gh = 0;
    for (int64_t k = 0; size_t(k) * bs < out.size(); ++k) {
        const size_t next = size_t(k + 1) * bs;
        const int lm = level(&mid[next], bs);
        // Dividing by 2n covers half the remaining distance per block: from 0 toward 16777216 with
        // n = 1260, the step is 6657 and the block ends at 8387820.
        const int32_t sl = (tableAt(lowT, level(&low[next], bs) - lm) - gl) / (2 * n);
        const int32_t sh = (tableAt(highT, level(&high[next], bs) - lm) - gh) / (2 * n);
        for (int f = 0; f < n; ++f) {
            for (int c = 0; c < ch; ++c) {
                const size_t i = size_t(k) * bs + size_t(f * ch + c);
                // The last block may reach past the frames asked for, hence the bounds check.
                if (i < out.size()) out[i] = mulQ24(high[i], gh) + mulQ24(low[i], gl) + mid[i];
            }
            gl += sl;
            gh += sh;
        }
    }
    return out;
}

// Sets the gain from a level table and ramps it across each block toward the value for the next
// one.
Samples referenceCompressor(const Samples& in, int ch, int rate, Db threshold, int ratio,
                            int64_t frames) {
    const int n = std::clamp(rate * 45 / 1000, 128, 8192);
    const size_t bs = size_t(n * ch);
    const Samples x = padded(in, bs, 1);
    // Gain factor per dB above the threshold. Index 2 gives -0.5 dB per dB, thus 2:1; index 6
    // gives -1 dB, which holds the level.
    const double r = std::pow(10.0, std::array{0.0, -1 / 60., -1 / 40., -1 / 30., -3 / 80.,
                                               -1 / 25., -1 / 20.}[size_t(ratio)]);
    std::array<int32_t, 256> t{};
    // Make-up gain that brings level 0 back to unity: threshold -6 at 2:1 gives +3 dB below the
    // threshold.
    const double g0 = threshold < 0 ? 16777216.0 / std::pow(r, -threshold) : 16777216.0;
    double g = g0;
    for (int l = -128; l < 128; ++l) {
        const double v = l < threshold ? g0 : g;
        // Converting a double beyond the int32_t range is undefined, so large gains saturate
        // first.
        t[size_t(l + 128)] = v >= 2147483647.0 ? 0x7FFFFFFF : int32_t(v);
        if (l >= threshold) g *= r;
    }
    Samples out(size_t(frames * ch));
    // Starts at the first block's own gain, so there is no fade-in.
    int32_t gain = tableAt(t, level(&x[0], bs)), previous = gain;
    for (int64_t k = 0; size_t(k) * bs < out.size(); ++k) {
        const int32_t target = tableAt(t, level(&x[size_t(k + 1) * bs], bs));
        // A fall covers four fifths of the way in one block; a rise goes half the way to the mean
        // of the last two targets. From 2.0 down to 1.0 the block ends near 1.2, from a settled
        // 1.0 up to 2.0 near 1.25.
        const int32_t step = target < gain
                                 ? int32_t(int64_t(target - gain) * 4 / (5 * n))
                                 : int32_t(((int64_t(previous) + target) / 2 - gain) / (2 * n));
        previous = target;
        for (int f = 0; f < n; ++f) {
            for (int c = 0; c < ch; ++c) {
                const size_t i = size_t(k) * bs + size_t(f * ch + c);
                if (i < out.size()) out[i] = mulQ24(x[i], gain);
            }
            gain += step;
        }
    }
    return out;
}

// Finds the gain each block needs for its peak, then joins these gains with ramps that stay at or
// below them.
Samples referenceLimiter(const Samples& in, int ch, int rate, int32_t ceiling, int64_t frames) {
    const int n = std::clamp(rate / 35, 20, 8192);
    const size_t bs = size_t(n * ch);
    const Samples x = padded(in, bs, 2);
    std::vector<int64_t> g(x.size() / bs);
    for (size_t k = 0; k < g.size(); ++k) {
        int64_t peak = 0;
        for (size_t i = k * bs; i < (k + 1) * bs; ++i)
            peak = std::max<int64_t>(peak, std::abs(int64_t(x[i])));
        // The divisor is rounded up so that the gain errs low. With ceiling 64000 and peak 128000
        // it is 2001, the gain 8384000, just under half, and the peak comes out at 63964.
        g[k] = peak <= ceiling ? kUnityGain : ((int64_t(ceiling) << 9) / ((peak + 64) >> 6)) << 9;
    }
    Samples out(size_t(frames * ch));
    int64_t gain = g[0], previous = g[0];
    for (size_t k = 0; k * bs < out.size(); ++k) {
        // Taking the minimum with g[k + 1] makes the next block start at a gain it can bear, and
        // with g[k] keeps this ramp's end in bounds. The average slows recovery and begins a fall
        // early.
        const int64_t target =
            std::min({g[k], g[k + 1], (previous + g[k] + g[k + 1] + g[k + 2]) / 4});
        const int64_t step = (target - gain) / n;
        // Adding the remainder first makes the ramp land exactly on the target: for -3000 over
        // 1260 frames, -480 and then 1260 steps of -2.
        gain += (target - gain) % n;
        for (int f = 0; f < n; ++f) {
            gain += step;
            for (int c = 0; c < ch; ++c) {
                const size_t i = k * bs + size_t(f * ch + c);
                if (i < out.size()) out[i] = mulQ24(x[i], int32_t(gain));
            }
        }
        // Keeps the block's own required gain, not the smoothed target.
        previous = g[k];
    }
    return out;
}

// Counts differing samples, so a failure prints one number instead of two long vectors; unequal
// sizes add one.
size_t mismatches(const Samples& a, const Samples& b) {
    size_t bad = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) bad += a[i] != b[i];
    return bad;
}

TEST(DspReference, ActiveEqMatchesTheOnePassForm) {
    // Flat settings, then bass and treble moved in opposite directions, with one to three channels
    // to check the per-channel state.
    for (auto [ch, bass, treble] :
         {std::tuple{2, 0, 0}, std::tuple{1, 6, -4}, std::tuple{3, -5, 8}}) {
        const int64_t frames = 3 * 44100;
        const Samples x = material(ch, frames, uint32_t(ch));
        ActiveEq eq(test::bufferSource(44100, ch, x, 0x3FFFFF), bass, treble);
        EXPECT_EQ(mismatches(readInRandomPieces(eq, frames, 1),
                             referenceEq(x, ch, 44100, bass, treble, frames)),
                  0u)
            << ch;
    }
}

TEST(DspReference, CompressorMatchesTheOnePassForm) {
    // Covers make-up gain, the steepest ratio, and a zero threshold, where quiet passages stay at
    // unity.
    for (auto [ch, threshold, ratio] : {std::tuple{2, -6, 2}, std::tuple{1, -20, 6},
                                        std::tuple{2, 0, 1}, std::tuple{3, -10, 4}}) {
        const int64_t frames = 3 * 44100;
        const Samples x = material(ch, frames, uint32_t(10 + ch));
        Compressor comp(test::bufferSource(44100, ch, x, 0x3FFFFF), threshold, ratio);
        EXPECT_EQ(mismatches(readInRandomPieces(comp, frames, 2),
                             referenceCompressor(x, ch, 44100, threshold, ratio, frames)),
                  0u)
            << ch << " " << threshold << " " << ratio;
    }
}

TEST(DspReference, LimiterMatchesTheOnePassForm) {
    // The rates give blocks of 1260, 630 and 1371 frames; at 48000 Hz the output ends inside a
    // block.
    for (auto [ch, rate] : {std::pair{2, 44100}, std::pair{1, 22050}, std::pair{3, 48000}}) {
        const int64_t frames = 3 * rate;
        const Samples x = material(ch, frames, uint32_t(20 + ch));
        PeakLimiter lim(test::bufferSource(rate, ch, x, 0x3FFFFF), kLimiterCeiling);
        EXPECT_EQ(mismatches(readInRandomPieces(lim, frames, 3),
                             referenceLimiter(x, ch, rate, kLimiterCeiling, frames)),
                  0u)
            << ch;
    }
}

} // namespace
} // namespace kav
