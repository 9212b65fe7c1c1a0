#pragma once
// The polyphase synthesis filterbank of one channel: 32 subband samples in, 32 PCM
// samples out, 18 times per granule.
#include <cstdint>

namespace kav {

class Mp3Synthesis {
public:
    Mp3Synthesis() { reset(); }
    void reset();
    // hybrid: 32 subbands x 18 samples (hybrid[18 * sb + t]) with 4 readable floats past
    // the end. pcm: 576 samples, scaled to the internal full scale (2^19).
    void run(const float* hybrid, float* pcm);

private:
    // The last 16 matrixed vectors, each kept in the two halves the window uses: values
    // 0..31 are applied at even ages and 32..63 at odd ages.
    alignas(16) float history_[16][64];
    int newest_ = 0;
};

} // namespace kav
