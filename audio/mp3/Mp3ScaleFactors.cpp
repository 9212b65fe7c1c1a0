/*
 * Reads one channel's scale factors for a granule, along one path for MPEG-1 and another for the
 * lower sampling frequencies. Both turn scalefacCompress into bit widths and then read the factors
 * in band order, so the reader must already stand at the first of them. The caller's struct has to
 * survive from granule 0 to granule 1, because MPEG-1 may reuse groups. The second path also
 * records each factor's largest value, which joint stereo needs to recognise bands that are not
 * intensity coded.
 */
#include "audio/mp3/Mp3ScaleFactors.h"

namespace kav {
namespace {

constexpr uint8_t kSlen1[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
constexpr uint8_t kSlen2[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

// Factors per partition for the lower sampling frequencies: [row][long, short, mixed][part].
constexpr uint8_t kLsfPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

void readMpeg1(Mp3BitReader& br, const Mp3GranuleChannel& gc, int granule, const bool (&scfsi)[4],
               Mp3ScaleFactors& sf) {
    // A scalefacCompress of 11 gives widths 3 and 1, so a long-block granule with no reused group
    // takes 11 * 3 + 10 * 1 = 43 bits.
    const int slen1 = kSlen1[gc.scalefacCompress & 15];
    const int slen2 = kSlen2[gc.scalefacCompress & 15];
    sf.preflag = gc.preflag;
    if (gc.shortBlocks()) {
        int firstShort = 0;
        if (gc.mixed) {
            for (int b = 0; b < 8; ++b) sf.l[b] = uint8_t(br.read(slen1));
            firstShort = 3;
        }
        for (int b = firstShort; b < 12; ++b)
            for (int w = 0; w < 3; ++w) sf.s[b][w] = uint8_t(br.read(b < 6 ? slen1 : slen2));
        // The top band has no factor in the stream; without this it would keep a value from an
        // earlier granule.
        for (int w = 0; w < 3; ++w) sf.s[12][w] = 0;
        return;
    }
    constexpr int kGroupStart[5] = {0, 6, 11, 16, 21};
    for (int g = 0; g < 4; ++g) {
        // A reused group takes no bits, so the reader must not advance here.
        if (granule == 1 && scfsi[g]) continue;
        const int slen = g < 2 ? slen1 : slen2;
        for (int b = kGroupStart[g]; b < kGroupStart[g + 1]; ++b) sf.l[b] = uint8_t(br.read(slen));
    }
    sf.l[21] = 0;
}

void readLsf(Mp3BitReader& br, const Mp3GranuleChannel& gc, bool intensityRight,
             Mp3ScaleFactors& sf) {
    int slen[4] = {0, 0, 0, 0};
    int row = 0;
    int c = gc.scalefacCompress;
    sf.preflag = false;
    sf.intensityScale = 0;
    if (!intensityRight) {
        // Division and remainder unpack the widths: 237 gives 14 / 5 = 2, 14 % 5 = 4, 13 >> 2 = 3
        // and 13 & 3 = 1.
        if (c < 400) {
            slen[0] = (c >> 4) / 5;
            slen[1] = (c >> 4) % 5;
            slen[2] = (c & 15) >> 2;
            slen[3] = c & 3;
            row = 0;
        } else if (c < 500) {
            c -= 400;
            slen[0] = (c >> 2) / 5;
            slen[1] = (c >> 2) % 5;
            slen[2] = c & 3;
            row = 1;
        } else {
            c -= 500;
            slen[0] = c / 3;
            slen[1] = c % 3;
            row = 2;
            // The side information has no preflag bit for these streams; codes from 500 up imply
            // it.
            sf.preflag = true;
        }
    } else {
        sf.intensityScale = uint8_t(c & 1);
        c >>= 1;
        if (c < 180) {
            slen[0] = c / 36;
            slen[1] = (c % 36) / 6;
            slen[2] = (c % 36) % 6;
            row = 3;
        } else if (c < 244) {
            c -= 180;
            slen[0] = (c & 63) >> 4;
            slen[1] = (c & 15) >> 2;
            slen[2] = c & 3;
            row = 4;
        } else {
            c -= 244;
            slen[0] = c / 3;
            slen[1] = c % 3;
            row = 5;
        }
    }
    // Every table row adds up to 21 factors for long, 36 for short and 33 for mixed blocks, the
    // same as the pointers gathered below.
    const int column = gc.shortBlocks() ? (gc.mixed ? 2 : 1) : 0;

    // The factors come in band order: long bands, then short bands window by window.
    uint8_t* value[40];
    uint8_t* limit[40];
    int n = 0;
    if (column == 0) {
        for (int b = 0; b < 21; ++b, ++n) {
            value[n] = &sf.l[b];
            limit[n] = &sf.lMax[b];
        }
    } else {
        int firstShort = 0;
        if (column == 2) {
            for (int b = 0; b < 6; ++b, ++n) {
                value[n] = &sf.l[b];
                limit[n] = &sf.lMax[b];
            }
            firstShort = 3;
        }
        for (int b = firstShort; b < 12; ++b)
            for (int w = 0; w < 3; ++w, ++n) {
                value[n] = &sf.s[b][w];
                limit[n] = &sf.sMax[b][w];
            }
    }
    // k runs on across partitions, so each starts at the band where the last one stopped. A width
    // of 0 gives a limit of 0, which joint stereo takes as not intensity coded.
    int k = 0;
    for (int part = 0; part < 4; ++part) {
        const int count = kLsfPartitions[row][column][part];
        for (int j = 0; j < count && k < n; ++j, ++k) {
            *value[k] = uint8_t(br.read(slen[part]));
            *limit[k] = uint8_t((1 << slen[part]) - 1);
        }
    }
    for (; k < n; ++k) *value[k] = *limit[k] = 0;
    sf.l[21] = sf.lMax[21] = 0;
    for (int w = 0; w < 3; ++w) sf.s[12][w] = sf.sMax[12][w] = 0;
}

} // namespace

void readMp3ScaleFactors(Mp3BitReader& br, const Mp3Header& header, const Mp3GranuleChannel& gc,
                         int channel, int granule, const bool (&scfsi)[4], Mp3ScaleFactors& sf) {
    if (!header.lsf()) {
        readMpeg1(br, gc, granule, scfsi, sf);
        return;
    }
    const bool intensityRight = header.mode == 1 && (header.modeExtension & 1) && channel == 1;
    readLsf(br, gc, intensityRight, sf);
}

} // namespace kav
