#pragma once
// Design of the polyphase rate converters: the L/M ratio and the Kaiser-windowed sinc
// taps. Everything here runs once per converter, in floating point.
#include <cstdint>
#include <vector>

namespace kav {

struct RateRatio {
    int up = 1;   // L, phases
    int down = 1; // M
};

// Smallest L in 1..255 whose M = round(L x in / out) gives in/out within 0.001 (else the
// closest L found); M at least 1.
RateRatio findRateRatio(int32_t inRate, int32_t outRate);

// Mode 0: the normal converter. Mode 1: the first of two stages, with a wider transition.
enum class ResampleMode { normal = 0, firstStage = 1 };

// Cutoff as a fraction of the input Nyquist frequency.
double resampleCutoff(int32_t inRate, int32_t outRate, ResampleMode mode);
// Kaiser window shape: 2.12 upsampling, 4.538 downsampling.
double resampleBeta(int32_t inRate, int32_t outRate);
// I0 by its first seven series terms.
double besselI0(double x);

// `up` phases of `taps` Q16 taps (taps odd), each phase padded with zeros to `stride`.
// Tap n of phase p sits at t = n - taps/2 - p/up input frames from the output instant.
std::vector<int32_t> polyphaseTaps(int up, int taps, int stride, double cutoff, double beta);

} // namespace kav
