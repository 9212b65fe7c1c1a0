#include "audio/mp3/Mp3Requantise.h"

#include <algorithm>

namespace kav {
namespace {

constexpr uint8_t kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

} // namespace

Mp3BandGeometry mp3BandGeometry(const Mp3GranuleChannel& gc, const Mp3BandTable& bands) {
    Mp3BandGeometry g;
    if (!gc.shortBlocks()) return g;
    if (!gc.mixed) {
        g.longBands = 0;
        g.longEnd = 0;
        g.firstShort = 0;
        g.shortStart = 0;
        return g;
    }
    // Mixed: long bands over the two lowest subbands (36 lines), short bands above.
    g.longBands = 0;
    while (bands.longBounds[g.longBands + 1] <= 36) ++g.longBands;
    g.longEnd = bands.longBounds[g.longBands];
    g.firstShort = 0;
    while (3 * bands.shortBounds[g.firstShort] < 36) ++g.firstShort;
    g.shortStart = 3 * bands.shortBounds[g.firstShort];
    return g;
}

void buildMp3BandGains(const Mp3GranuleChannel& gc, const Mp3ScaleFactors& sf,
                       const Mp3BandTable& bands, Mp3BandGains& out) {
    const Mp3Tables& t = mp3Tables();
    const Mp3BandGeometry g = mp3BandGeometry(gc, bands);
    const int base = int(gc.globalGain) - 210;
    const int shift = gc.scalefacScale ? 4 : 2; // quarter steps per scale-factor step
    int n = 0;
    auto longGain = [&](int b) {
        int pre = sf.preflag ? kPretab[b] : 0;
        return t.pow2q(base - shift * (sf.l[b] + pre));
    };
    for (int b = 0; b < g.longBands; ++b, ++n) {
        out.end[n] = bands.longBounds[b + 1];
        out.gain[n] = longGain(b);
    }
    if (g.longEnd < g.shortStart && g.longBands < 22) {
        // Only at 8 kHz do the long and short parts of a mixed block fail to meet.
        out.end[n] = int16_t(g.shortStart);
        out.gain[n] = longGain(g.longBands);
        ++n;
    }
    if (g.firstShort < 13) {
        int line = g.shortStart;
        for (int b = g.firstShort; b < 13; ++b) {
            const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
            for (int w = 0; w < 3; ++w, ++n) {
                line += width;
                out.end[n] = int16_t(line);
                out.gain[n] = t.pow2q(base - 8 * gc.subblockGain[w] - shift * sf.s[b][w]);
            }
        }
    }
    out.count = n;
}

Mp3SpectrumLayout mp3SpectrumLayout(const Mp3GranuleChannel& gc, const Mp3BandTable& bands) {
    Mp3SpectrumLayout l;
    l.bigValuesEnd = std::min(2 * int(gc.bigValues), 576);
    if (gc.windowSwitching) {
        // Short blocks (mixed too: at the lower rates 36 lines are fewer than 8 long
        // bands) split after three short bands; start and stop blocks after 8 long ones.
        l.region1Start = gc.shortBlocks() ? 3 * bands.shortBounds[3] : bands.longBounds[8];
        l.region2Start = 576;
    } else {
        l.region1Start = bands.longBounds[std::min(gc.region0Count + 1, 22)];
        l.region2Start = bands.longBounds[std::min(gc.region0Count + gc.region1Count + 2, 22)];
    }
    l.region1Start = std::min(l.region1Start, l.bigValuesEnd);
    l.region2Start = std::min(std::max(l.region2Start, l.region1Start), l.bigValuesEnd);
    for (int r = 0; r < 3; ++r) l.table[r] = gc.tableSelect[r];
    l.count1Table = gc.count1Table;
    return l;
}

} // namespace kav
