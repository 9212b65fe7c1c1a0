#pragma once
// Side information of a Layer III frame: where main data begins and, per granule and
// channel, how its spectrum is coded.
#include "audio/mp3/Mp3Header.h"

#include <cstdint>

namespace kav {

struct Mp3GranuleChannel {
    uint16_t part23Length = 0; // bits of scale factors and Huffman data
    uint16_t bigValues = 0;    // pairs in the big-value region
    uint16_t globalGain = 0;
    uint16_t scalefacCompress = 0;
    uint8_t blockType = 0; // 0 normal, 1 start, 2 short, 3 stop
    bool mixed = false;    // lowest two subbands long, the rest short
    bool windowSwitching = false;
    uint8_t tableSelect[3] = {};
    uint8_t subblockGain[3] = {};
    uint8_t region0Count = 0;
    uint8_t region1Count = 0;
    bool preflag = false;
    bool scalefacScale = false;
    uint8_t count1Table = 0;

    bool shortBlocks() const { return windowSwitching && blockType == 2; }
};

struct Mp3SideInfo {
    int mainDataBegin = 0;
    bool scfsi[2][4] = {}; // MPEG-1: granule 1 reuses granule 0's scale-factor groups
    Mp3GranuleChannel gr[2][2];
};

// Where the frame's main data begins, in bytes back from its own (the first field).
int mp3MainDataBegin(const uint8_t* bytes, const Mp3Header& header);

// Parses header.sideInfoBytes() bytes (readable past their end by 8 bytes).
void parseMp3SideInfo(const uint8_t* bytes, const Mp3Header& header, Mp3SideInfo& info);

} // namespace kav
