#include "audio/mp3/Mp3Hybrid.h"

#include "audio/mp3/Mp3Requantise.h"

#include <algorithm>
#include <cstring>

namespace kav {
namespace {

// Short bands come window after window; the IMDCT wants line f of window w at 3f + w.
void reorderShort(const Mp3BandTable& bands, int firstShort, float* xr) {
    float tmp[576];
    const int start = 3 * bands.shortBounds[firstShort];
    int out = start;
    for (int b = firstShort; b < 13; ++b) {
        const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
        const float* src = xr + 3 * bands.shortBounds[b];
        for (int m = 0; m < width; ++m)
            for (int w = 0; w < 3; ++w) tmp[out++] = src[w * width + m];
    }
    std::memcpy(xr + start, tmp + start, sizeof(float) * size_t(576 - start));
}

void aliasReduce(const Mp3Tables& t, float* xr, int boundaries) {
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = xr + 18 * sb - 1;
        float* hi = xr + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            float a = lo[-i], b = hi[i];
            lo[-i] = a * t.aliasCs[i] - b * t.aliasCa[i];
            hi[i] = b * t.aliasCs[i] + a * t.aliasCa[i];
        }
    }
}

// 36-point IMDCT through an 18-point DCT-IV, windowed, overlapped with the last granule.
void imdctLong(const Mp3Tables& t, float* x, float* overlap, const float* win) {
    float y[20] = {};
    for (int k = 0; k < 18; ++k) {
        const float v = x[k];
        const float* c = t.dct18[k];
        for (int n = 0; n < 20; ++n) y[n] += v * c[n];
    }
    float z[36];
    for (int i = 0; i < 9; ++i) z[i] = y[i + 9];
    for (int i = 9; i < 27; ++i) z[i] = -y[26 - i];
    for (int i = 27; i < 36; ++i) z[i] = -y[i - 27];
    for (int i = 0; i < 18; ++i) {
        x[i] = z[i] * win[i] + overlap[i];
        overlap[i] = z[18 + i] * win[18 + i];
    }
}

// Three 12-point IMDCTs (6-point DCT-IVs) placed at 6, 12 and 18 of a 36-point block.
void imdctShort(const Mp3Tables& t, float* x, float* overlap, const float* win) {
    float z[36] = {};
    for (int w = 0; w < 3; ++w) {
        float y[6] = {};
        for (int k = 0; k < 6; ++k) {
            const float v = x[3 * k + w];
            for (int n = 0; n < 6; ++n) y[n] += v * t.dct6[k][n];
        }
        float s[12];
        for (int i = 0; i < 3; ++i) s[i] = y[i + 3];
        for (int i = 3; i < 9; ++i) s[i] = -y[8 - i];
        for (int i = 9; i < 12; ++i) s[i] = -y[i - 9];
        for (int i = 0; i < 12; ++i) z[6 + 6 * w + i] += s[i] * win[i];
    }
    for (int i = 0; i < 18; ++i) {
        x[i] = z[i] + overlap[i];
        overlap[i] = z[18 + i];
    }
}

} // namespace

void runMp3Hybrid(const Mp3GranuleChannel& gc, const Mp3BandTable& bands, float* xr,
                  int nonzero, float* overlap) {
    const Mp3Tables& t = mp3Tables();
    const bool shortBlocks = gc.shortBlocks();
    int longSubbands = 32;
    if (shortBlocks) {
        const Mp3BandGeometry g = mp3BandGeometry(gc, bands);
        reorderShort(bands, g.firstShort, xr);
        longSubbands = gc.mixed ? 2 : 0;
        nonzero = std::max(nonzero, g.shortStart < 576 ? 576 : nonzero);
    }
    int active = std::min(32, (nonzero + 17) / 18);
    if (!shortBlocks) {
        aliasReduce(t, xr, std::min(31, active));
        active = std::min(32, active + 1);
    } else if (gc.mixed) {
        aliasReduce(t, xr, 1);
        active = std::max(active, 2);
    }
    const int longType = shortBlocks ? 0 : gc.blockType;
    for (int sb = 0; sb < 32; ++sb) {
        float* x = xr + 18 * sb;
        float* ov = overlap + 18 * sb;
        const int odd = (sb & 1) ? 4 : 0; // odd subbands: every other output negated
        if (sb >= active) {
            for (int i = 0; i < 18; ++i) {
                x[i] = ov[i];
                ov[i] = 0.0f;
            }
        } else if (sb < longSubbands) {
            imdctLong(t, x, ov, t.window[odd + longType]);
        } else {
            imdctShort(t, x, ov, t.window[odd + 2]);
        }
    }
}

} // namespace kav
