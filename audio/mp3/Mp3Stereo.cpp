#include "audio/mp3/Mp3Stereo.h"

#include "audio/mp3/Mp3Requantise.h"

#include <algorithm>

namespace kav {
namespace {

constexpr float kInvSqrt2 = 0.70710678118654752f;

void midSide(float* left, float* right, int from, int to) {
    for (int i = from; i < to; ++i) {
        float m = left[i], s = right[i];
        left[i] = (m + s) * kInvSqrt2;
        right[i] = (m - s) * kInvSqrt2;
    }
}

bool anyNonzero(const float* x, int from, int to) {
    for (int i = from; i < to; ++i)
        if (x[i] != 0.0f) return true;
    return false;
}

struct Intensity {
    const Mp3Tables& t;
    bool lsf;
    bool ms;
    int scale;

    // One band: intensity coded when the position is legal, else mid/side (if on).
    void band(float* left, float* right, int from, int to, int pos, int illegal) const {
        if (pos >= illegal) {
            if (ms) midSide(left, right, from, to);
            return;
        }
        const float kl = lsf ? t.isLeft2[scale][pos] : t.isLeft1[pos];
        const float kr = lsf ? t.isRight2[scale][pos] : t.isRight1[pos];
        for (int i = from; i < to; ++i) {
            float v = left[i];
            left[i] = v * kl;
            right[i] = v * kr;
        }
    }
};

} // namespace

void applyMp3JointStereo(const Mp3Header& h, const Mp3GranuleChannel& gc, const Mp3ScaleFactors& sf,
                         const Mp3BandTable& bands, float* left, float* right, int (&nonzero)[2]) {
    const bool ms = h.modeExtension & 2;
    const bool is = h.modeExtension & 1;
    const int extent = std::max(nonzero[0], nonzero[1]);
    nonzero[0] = nonzero[1] = extent;
    if (!is) {
        if (ms) midSide(left, right, 0, extent);
        return;
    }
    const Intensity in{mp3Tables(), h.lsf(), ms, sf.intensityScale};
    // MPEG-1 marks a band not intensity coded with position 7; the lower sampling
    // frequencies with the largest value its factor can hold.
    auto illegalLong = [&](int b) { return h.lsf() ? int(sf.lMax[b]) : 7; };
    auto illegalShort = [&](int b, int w) { return h.lsf() ? int(sf.sMax[b][w]) : 7; };

    const Mp3BandGeometry g = mp3BandGeometry(gc, bands);
    // Intensity starts above the highest band in which the right channel has a value;
    // short blocks decide window by window.
    int lastShort[3] = {-1, -1, -1};
    bool shortHasData = false;
    if (g.firstShort < 13) {
        for (int w = 0; w < 3; ++w) {
            for (int b = 12; b >= g.firstShort; --b) {
                const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
                const int from = 3 * bands.shortBounds[b] + w * width;
                if (anyNonzero(right, from, from + width)) {
                    lastShort[w] = b;
                    shortHasData = true;
                    break;
                }
            }
        }
    }
    int lastLong = g.longBands; // no long band is intensity coded unless found free below
    if (!shortHasData && !anyNonzero(right, g.longEnd, g.shortStart)) {
        lastLong = -1;
        for (int b = g.longBands - 1; b >= 0; --b) {
            if (anyNonzero(right, bands.longBounds[b], bands.longBounds[b + 1])) {
                lastLong = b;
                break;
            }
        }
    }

    for (int b = 0; b < g.longBands; ++b) {
        const int from = bands.longBounds[b], to = bands.longBounds[b + 1];
        if (b <= lastLong) {
            if (ms) midSide(left, right, from, to);
            continue;
        }
        const int p = b == 21 ? 20 : b; // the top band has no factor of its own
        in.band(left, right, from, to, sf.l[p], illegalLong(p));
    }
    if (ms) midSide(left, right, g.longEnd, g.shortStart);
    for (int b = g.firstShort; b < 13; ++b) {
        const int width = bands.shortBounds[b + 1] - bands.shortBounds[b];
        for (int w = 0; w < 3; ++w) {
            const int from = 3 * bands.shortBounds[b] + w * width;
            if (b <= lastShort[w]) {
                if (ms) midSide(left, right, from, from + width);
                continue;
            }
            const int p = b == 12 ? 11 : b;
            in.band(left, right, from, from + width, sf.s[p][w], illegalShort(p, w));
        }
    }
}

} // namespace kav
