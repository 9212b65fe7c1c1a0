/*
 * Unpacks a frame's bit-packed side information into Mp3SideInfo. The reads form one sequence in
 * which each starts where the last one stopped, so their order and widths are the format itself.
 * The first field can also be taken alone, which spares a frame that is merely passed over the
 * full parse.
 */
#include "audio/mp3/Mp3SideInfo.h"

#include "audio/mp3/Mp3BitReader.h"

namespace kav {

// Must agree with the first read in parseMp3SideInfo. In the 9-bit form, bytes 0xFF 0x80 give 511.
int mp3MainDataBegin(const uint8_t* bytes, const Mp3Header& h) {
    return h.lsf() ? bytes[0] : (bytes[0] << 1 | bytes[1] >> 7);
}

void parseMp3SideInfo(const uint8_t* bytes, const Mp3Header& h, Mp3SideInfo& info) {
    Mp3BitReader br(bytes, 0);
    const int nch = h.channels();
    const bool lsf = h.lsf();
    info.mainDataBegin = int(br.read(lsf ? 8 : 9));
    br.skip(lsf ? (nch == 1 ? 1 : 2) : (nch == 1 ? 5 : 3)); // private bits
    for (int ch = 0; ch < 2; ++ch)
        for (bool& b : info.scfsi[ch]) b = false;
    if (!lsf) {
        for (int ch = 0; ch < nch; ++ch)
            for (bool& b : info.scfsi[ch]) b = br.bit();
    }
    for (int gr = 0; gr < h.granules(); ++gr) {
        for (int ch = 0; ch < nch; ++ch) {
            Mp3GranuleChannel& g = info.gr[gr][ch];
            g.part23Length = uint16_t(br.read(12));
            g.bigValues = uint16_t(br.read(9));
            // 288 pairs fill all 576 lines, while the 9-bit field can hold up to 511.
            if (g.bigValues > 288) g.bigValues = 288;
            g.globalGain = uint16_t(br.read(8));
            g.scalefacCompress = uint16_t(br.read(lsf ? 9 : 4));
            g.windowSwitching = br.bit();
            // Both branches consume 22 bits and set the same fields, because `info` may still hold
            // the values of a previous frame.
            if (g.windowSwitching) {
                g.blockType = uint8_t(br.read(2));
                g.mixed = br.bit();
                g.tableSelect[0] = uint8_t(br.read(5));
                g.tableSelect[1] = uint8_t(br.read(5));
                g.tableSelect[2] = 0;
                for (uint8_t& s : g.subblockGain) s = uint8_t(br.read(3));
                // Implicit region counts: region 2 is empty.
                g.region0Count = g.blockType == 2 && !g.mixed ? 8 : 7;
                g.region1Count = 36;
                // Block type 0 is not allowed with window switching; decode it as long.
                if (g.blockType == 0) g.mixed = false;
            } else {
                g.blockType = 0;
                g.mixed = false;
                for (uint8_t& s : g.tableSelect) s = uint8_t(br.read(5));
                for (uint8_t& s : g.subblockGain) s = 0;
                g.region0Count = uint8_t(br.read(4));
                g.region1Count = uint8_t(br.read(3));
            }
            // The lsf form has no such bit; reading one would shift the two fields after it.
            g.preflag = lsf ? false : br.bit();
            g.scalefacScale = br.bit();
            g.count1Table = uint8_t(br.read(1));
        }
    }
}

} // namespace kav
