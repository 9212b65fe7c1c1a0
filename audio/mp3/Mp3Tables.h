#pragma once
// Constant tables of the Layer III decoder, built once per process and shared by every
// stream (the first call builds them; later calls from any thread see the same object).
#include <cstdint>

namespace kav {

struct Mp3BandTable {
    int16_t longBounds[23];  // start line of long scale-factor band 0..21, then 576
    int16_t shortBounds[14]; // start line (per window) of short band 0..12, then 192
};

struct Mp3Tables {
    // Index: version * 3 + rate index (MPEG-1 44.1/48/32, MPEG-2 22.05/24/16, MPEG-2.5
    // 11.025/12/8 kHz).
    Mp3BandTable bands[9];
    // |x|^(4/3) for the largest value Huffman data can carry (15 + 2^13 - 1).
    static constexpr int kPowCount = 8207;
    float pow43[kPowCount];
    // 2^(q/4) for q = -kGainBias .. kGainBias - 1.
    static constexpr int kGainBias = 1024;
    float gainPow[2 * kGainBias];
    float pow2q(int q) const {
        q += kGainBias;
        return q < 0 ? 0.0f : q >= 2 * kGainBias ? gainPow[2 * kGainBias - 1] : gainPow[q];
    }
    float aliasCs[8], aliasCa[8];
    // IMDCT windows by block type (0 normal, 1 start, 3 stop) over 36 points; [2] holds the
    // 12-point short window in its first 12 values. [4..7] are the same windows with every
    // odd output negated, which folds in the frequency inversion of odd subbands.
    float window[8][36];
    // DCT-IV of 18 points, column k laid out over 20 floats (two of padding) for vector use.
    alignas(16) float dct18[18][20];
    // DCT-IV of 6 points for short blocks, [k][n].
    float dct6[6][8];
    // The standard's synthesis window D[0..511] times 2^19, so that the filterbank's output
    // comes out in internal samples.
    alignas(16) float synthWindow[512];
    // Twiddles of the 32-point DCT-II, 2cos((2n+1)pi/(2N)) for N = 32, 16, 8, 4, 2.
    float dctTwiddle32[16], dctTwiddle16[8], dctTwiddle8[4], dctTwiddle4[2], dctTwiddle2[1];
    // Intensity stereo: MPEG-1 left/right factors by position 0..6; MPEG-2 factors by
    // intensity scale (0/1) and position 0..31.
    float isLeft1[7], isRight1[7];
    float isLeft2[2][32], isRight2[2][32];
};

const Mp3Tables& mp3Tables();

} // namespace kav
