/*
 * Computes what a polyphase rate converter needs before it runs: a small up/down ratio, a cutoff
 * and window shape for the two rates, and from these the fixed-point tap table. Rates must be
 * positive, since they are divided by each other.
 */
#include "audio/resample/PolyphaseDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kav {

RateRatio findRateRatio(int32_t inRate, int32_t outRate) {
    const double ratio = double(inRate) / double(outRate);
    RateRatio best;
    double bestError = INFINITY;
    for (int up = 1; up <= 255; ++up) {
        // For 44100 to 48000 the ratio is 0.91875; L = 37 gives M = 34 and 0.91892, the first
        // within 0.001.
        const long down = std::max(1L, std::lround(up * ratio));
        const double error = std::fabs(ratio - double(down) / up);
        // Strictly less, so among equal errors the smaller L stays.
        if (error < bestError) {
            bestError = error;
            best = {up, int(std::min<long>(down, INT32_MAX))};
        }
        if (error < 0.001) break;
    }
    return best;
}

double resampleCutoff(int32_t inRate, int32_t outRate, ResampleMode mode) {
    if (outRate > inRate) return 0.975;
    const double ratio = double(outRate) / double(inRate);
    double fc = ratio - (mode == ResampleMode::normal ? 0.046875 : 0.09375);
    // Far below any rate the system meets the fixed margin would leave no pass band.
    if (fc < ratio / 4) fc = ratio / 2;
    return fc;
}

double resampleBeta(int32_t inRate, int32_t outRate) {
    return outRate > inRate ? 2.12 : 4.538;
}

double besselI0(double x) {
    const double y = x * x / 4.0;
    double sum = 1.0, term = 1.0;
    for (int k = 1; k <= 6; ++k) {
        // Each term is the previous one times y / k^2, which avoids separate factorials.
        term *= y / double(k * k);
        sum += term;
    }
    return sum;
}

std::vector<int32_t> polyphaseTaps(int up, int taps, int stride, double cutoff, double beta) {
    std::vector<int32_t> table(size_t(up) * size_t(stride), 0);
    const int centre = taps / 2;
    // With 63 taps t stays inside -32..32, so the square root below never sees a negative number.
    const double half = centre + 1; // the window reaches zero one frame beyond the ends
    const double i0Beta = besselI0(beta);
    const double pi = std::numbers::pi;
    for (int p = 0; p < up; ++p) {
        for (int n = 0; n < taps; ++n) {
            const double t = double(n - centre) - double(p) / up;
            double v;
            // Only the centre tap of phase 0 gets here; sin(x) / x would be 0 / 0, and its limit
            // is 1.
            if (t == 0.0) {
                v = cutoff * 65536.0;
            } else {
                const double x = pi * cutoff * t;
                const double w = besselI0(beta * std::sqrt(1.0 - t * t / (half * half)));
                v = cutoff * 65536.0 * std::sin(x) / x * w / i0Beta;
            }
            table[size_t(p) * size_t(stride) + size_t(n)] = int32_t(std::lround(v));
        }
    }
    return table;
}

} // namespace kav
