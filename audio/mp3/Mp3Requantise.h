#pragma once
// How a granule's 576 lines fall into scale-factor bands, and the gain of each band.
#include "audio/mp3/Mp3Huffman.h"
#include "audio/mp3/Mp3ScaleFactors.h"
#include "audio/mp3/Mp3SideInfo.h"
#include "audio/mp3/Mp3Tables.h"

namespace kav {

struct Mp3BandGeometry {
    int longBands = 22;   // long bands from line 0
    int longEnd = 576;    // first line after the long part
    int firstShort = 13;  // first short band; 13 when there is none
    int shortStart = 576; // first line of the short part (windows of a band lie together)
};

Mp3BandGeometry mp3BandGeometry(const Mp3GranuleChannel& gc, const Mp3BandTable& bands);

// Gain of every band in bitstream order: 2^((global gain - 210 - 8 * subblock gain) / 4)
// times 2^(-scale-factor multiplier * (scale factor + pre-emphasis)).
void buildMp3BandGains(const Mp3GranuleChannel& gc, const Mp3ScaleFactors& sf,
                       const Mp3BandTable& bands, Mp3BandGains& out);

// Region boundaries and tables of the Huffman-coded part.
Mp3SpectrumLayout mp3SpectrumLayout(const Mp3GranuleChannel& gc, const Mp3BandTable& bands);

} // namespace kav
