#pragma once
// Scale factors of one granule and channel, MPEG-1 and the lower-sampling-frequency form.
#include "audio/mp3/Mp3BitReader.h"
#include "audio/mp3/Mp3Header.h"
#include "audio/mp3/Mp3SideInfo.h"

#include <cstdint>

namespace kav {

struct Mp3ScaleFactors {
    uint8_t l[22] = {};    // long bands
    uint8_t s[13][3] = {}; // short bands by window
    // Largest value each factor could hold, (1 << slen) - 1: for MPEG-2 intensity stereo
    // that value marks a band that is not intensity coded.
    uint8_t lMax[22] = {};
    uint8_t sMax[13][3] = {};
    bool preflag = false;
    uint8_t intensityScale = 0; // MPEG-2 right channel of intensity stereo
};

// Reads the scale factors at the reader's position. For MPEG-1 granule 1, groups marked in
// scfsi keep the values left in `sf` by granule 0.
void readMp3ScaleFactors(Mp3BitReader& br, const Mp3Header& header, const Mp3GranuleChannel& gc,
                         int channel, int granule, const bool (&scfsi)[4], Mp3ScaleFactors& sf);

} // namespace kav
