#pragma once
// Huffman decoding of one granule's spectrum with requantisation folded in: each value
// leaves the decoder as sign * |v|^(4/3) * the gain of its scale-factor band.
#include "audio/mp3/Mp3BitReader.h"

#include <cstddef>
#include <cstdint>

namespace kav {

// Consecutive bands in bitstream order; the last one ends at 576.
struct Mp3BandGains {
    int count = 0;
    int16_t end[40];
    float gain[40];
};

struct Mp3SpectrumLayout {
    int region1Start = 0; // lines; each clamped to bigValuesEnd
    int region2Start = 0;
    int bigValuesEnd = 0;
    uint8_t table[3] = {};
    uint8_t count1Table = 0;
};

// Decodes into xr[0..575] (every line written) reading no further than about one code
// word past endBit. Returns the number of leading lines that may be non-zero.
int decodeMp3Spectrum(Mp3BitReader& br, size_t endBit, const Mp3SpectrumLayout& layout,
                      const Mp3BandGains& bands, float* xr);

// For the table self-check: decodes one (x, y) pair of big-value table `table` without
// linbits or signs.
void decodeMp3Pair(Mp3BitReader& br, int table, int& x, int& y);
// Decodes one count1 quadruple (v w x y as 4 bits) without signs.
int decodeMp3Quad(Mp3BitReader& br, int table);

} // namespace kav
