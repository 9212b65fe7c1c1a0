#pragma once
// The polyphase synthesis filterbank of one channel: 32 subband samples in, 32 PCM
// samples out, 18 times per granule.
#include <cstdint>

namespace kav {

class Mp3Synthesis {
public:
    Mp3Synthesis() { reset(); }
    void reset();
    // hybrid: 32 subbands x 18 samples (hybrid[18 * sb + t]) with 8 readable floats past
    // the end. pcm: 576 samples, scaled to the internal full scale (2^19).
    void run(const float* hybrid, float* pcm);

    // Slots of history kept between granules, and the span of one time series.
    static constexpr int kHistory = 15;
    static constexpr int kSpan = kHistory + 24 + 1;

private:
    void runSse(const float* hybrid, float* pcm);
    void runAvx2(const float* hybrid, float* pcm);
    void keepHistory();

    // The matrixed vector of every slot, kept as time series so that four consecutive
    // slots load as one vector. Of the 64 values only 33 differ (the rest are copies or
    // negations): even_[j] = V[j] (j < 16) feeds the window at even ages and odd_[j] =
    // V[32 + j] (j <= 16) at odd ages.
    alignas(16) float even_[16][kSpan];
    alignas(16) float odd_[17][kSpan];
};

} // namespace kav
