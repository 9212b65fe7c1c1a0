#pragma once
// The polyphase synthesis filterbank of one channel: 32 subband samples in, 32 PCM
// samples out, 18 times per granule.
#include <cstdint>

namespace kav {

class Mp3Synthesis {
public:
    Mp3Synthesis() { reset(); }
    void reset();
    // hybrid: the frame's `granules` (1 or 2) granules of 32 subbands x 18 samples
    // (hybrid[g][18 * sb + t]), each with 8 readable floats past its end. pcm: 576 samples
    // a granule, scaled to the internal full scale (2^19). Two granules run as one series
    // of 36 slots, which fills the vectors better than two of 18.
    void run(const float* const* hybrid, int granules, float* pcm);

    // Slots of history kept between frames, and the span of one time series (the slots
    // of a frame rounded up to a vector of eight).
    static constexpr int kHistory = 15;
    static constexpr int kSpan = kHistory + 40 + 1;
    // A frame's two granules side by side: rows of 36 slots and room for a vector's read.
    static constexpr int kFrameStride = 36 + 8;

private:
    // rows: 32 rows of `slots` time slots, `stride` apart.
    void runSse(const float* rows, int stride, int slots, float* pcm);
    void runAvx2(const float* rows, int stride, int slots, float* pcm);
    void keepHistory(int slots);

    // The matrixed vector of every slot, kept as time series so that four consecutive
    // slots load as one vector. Of the 64 values only 33 differ (the rest are copies or
    // negations): even_[j] = V[j] (j < 16) feeds the window at even ages and odd_[j] =
    // V[32 + j] (j <= 16) at odd ages.
    alignas(16) float even_[16][kSpan];
    alignas(16) float odd_[17][kSpan];
    alignas(16) float frame_[32][kFrameStride];
};

} // namespace kav
