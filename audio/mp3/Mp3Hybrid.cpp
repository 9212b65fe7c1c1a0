#include "audio/mp3/Mp3Hybrid.h"

#include "audio/mp3/Mp3Requantise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

typedef float Lanes __attribute__((vector_size(16)));

// Constants of the 18-point DCT-IV, done as a 9-point complex DFT (3 x 3) between two
// rotations: z[k] = (x[2k] + i x[17-2k]) e^(-i pi (4k+1)/72), Z = DFT9(z),
// y[2m] = Re(Z[m] e^(-i pi m/18)), y[17-2m] = -Im(Z[m] e^(-i pi m/18)).
// V is float (one subband) or Lanes (four subbands at once, constants pre-broadcast).
template <class V>
struct Dct4Constants {
    V preRe[9], preIm[9], postRe[9], postIm[9];
    V w9Re[5], w9Im[5]; // e^(-2 pi i n/9), n = 0..4
    V half, halfSqrt3;
    // IMDCT windows of block types 0, 1 and 3 for subbands starting at an even one: the
    // odd lanes carry the frequency-inverted window.
    V window[4][36];
};

template <class V>
V broadcast(float f) {
    if constexpr (sizeof(V) == sizeof(float)) return f;
    else return V{f, f, f, f};
}

template <class V>
const Dct4Constants<V>& dct4Constants() {
    static const Dct4Constants<V> c = [] {
        Dct4Constants<V> k{};
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < 9; ++i) {
            k.preRe[i] = broadcast<V>(float(std::cos(-pi * (4 * i + 1) / 72)));
            k.preIm[i] = broadcast<V>(float(std::sin(-pi * (4 * i + 1) / 72)));
            k.postRe[i] = broadcast<V>(float(std::cos(-pi * i / 18)));
            k.postIm[i] = broadcast<V>(float(std::sin(-pi * i / 18)));
        }
        for (int n = 0; n < 5; ++n) {
            k.w9Re[n] = broadcast<V>(float(std::cos(-2 * pi * n / 9)));
            k.w9Im[n] = broadcast<V>(float(std::sin(-2 * pi * n / 9)));
        }
        k.half = broadcast<V>(0.5f);
        k.halfSqrt3 = broadcast<V>(float(std::sqrt(3.0) / 2));
        if constexpr (sizeof(V) != sizeof(float)) {
            const Mp3Tables& t = mp3Tables();
            for (int type = 0; type < 4; ++type)
                for (int i = 0; i < 36; ++i) {
                    const float e = t.window[type][i], o = t.window[4 + type][i];
                    k.window[type][i] = V{e, o, e, o};
                }
        }
        return k;
    }();
    return c;
}

template <class V>
[[gnu::always_inline]] inline void dft3(V& ar, V& ai, V& br, V& bi, V& cr, V& ci,
                                        const Dct4Constants<V>& k) {
    V tr = br + cr, ti = bi + ci;
    V sr = ar - tr * k.half, si = ai - ti * k.half;
    // (b - c) times -i sqrt(3)/2
    V dr = (bi - ci) * k.halfSqrt3, di = (cr - br) * k.halfSqrt3;
    ar = ar + tr;
    ai = ai + ti;
    br = sr + dr;
    bi = si + di;
    cr = sr - dr;
    ci = si - di;
}

template <class V>
[[gnu::always_inline]] inline void dct4x18(const V* x, V* y, const Dct4Constants<V>& k) {
    V re[9], im[9];
    for (int i = 0; i < 9; ++i) {
        V a = x[2 * i], b = x[17 - 2 * i];
        re[i] = a * k.preRe[i] - b * k.preIm[i];
        im[i] = a * k.preIm[i] + b * k.preRe[i];
    }
    // Columns: DFT3 over k1 of z[3 k1 + k2], then the twiddle W9^(m1 k2).
    for (int k2 = 0; k2 < 3; ++k2) {
        dft3(re[k2], im[k2], re[3 + k2], im[3 + k2], re[6 + k2], im[6 + k2], k);
        if (k2 == 0) continue;
        for (int m1 = 1; m1 < 3; ++m1) {
            const int n = m1 * k2; // 1, 2 or 4
            V& r = re[3 * m1 + k2];
            V& i = im[3 * m1 + k2];
            V nr = r * k.w9Re[n] - i * k.w9Im[n];
            i = r * k.w9Im[n] + i * k.w9Re[n];
            r = nr;
        }
    }
    // Rows: DFT3 over k2; the value for m1 + 3 m2 lands at index 3 m1 + m2.
    for (int m1 = 0; m1 < 3; ++m1)
        dft3(re[3 * m1], im[3 * m1], re[3 * m1 + 1], im[3 * m1 + 1], re[3 * m1 + 2],
             im[3 * m1 + 2], k);
    for (int m = 0; m < 9; ++m) {
        const int at = 3 * (m % 3) + m / 3;
        V r = re[at], i = im[at];
        y[2 * m] = r * k.postRe[m] - i * k.postIm[m];
        y[17 - 2 * m] = -(r * k.postIm[m] + i * k.postRe[m]);
    }
}

// The 36 IMDCT outputs from the DCT-IV, windowed; the first half is overlapped with the
// previous granule's second half.
template <class V>
inline void windowOverlap(const V* y, const V* win, V* out, V* overlap) {
    for (int i = 0; i < 9; ++i) {
        out[i] = y[i + 9] * win[i] + overlap[i];
        out[i + 9] = -y[17 - i] * win[i + 9] + overlap[i + 9];
        overlap[i] = -y[8 - i] * win[18 + i];
        overlap[i + 9] = -y[i] * win[27 + i];
    }
}

// Rows of 18 values of four subbands to 18 vectors of four, and back.
inline void gather(const float* rows, Lanes* v) {
#if defined(__SSE2__)
    for (int k = 0; k < 16; k += 4) {
        __m128 r0 = _mm_loadu_ps(rows + k), r1 = _mm_loadu_ps(rows + 18 + k);
        __m128 r2 = _mm_loadu_ps(rows + 36 + k), r3 = _mm_loadu_ps(rows + 54 + k);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        v[k] = Lanes(r0);
        v[k + 1] = Lanes(r1);
        v[k + 2] = Lanes(r2);
        v[k + 3] = Lanes(r3);
    }
    for (int k = 16; k < 18; ++k) v[k] = Lanes{rows[k], rows[18 + k], rows[36 + k], rows[54 + k]};
#else
    for (int k = 0; k < 18; ++k) v[k] = Lanes{rows[k], rows[18 + k], rows[36 + k], rows[54 + k]};
#endif
}

inline void scatter(const Lanes* v, float* rows) {
#if defined(__SSE2__)
    for (int k = 0; k < 16; k += 4) {
        __m128 r0 = __m128(v[k]), r1 = __m128(v[k + 1]), r2 = __m128(v[k + 2]),
               r3 = __m128(v[k + 3]);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(rows + k, r0);
        _mm_storeu_ps(rows + 18 + k, r1);
        _mm_storeu_ps(rows + 36 + k, r2);
        _mm_storeu_ps(rows + 54 + k, r3);
    }
    for (int k = 16; k < 18; ++k)
        for (int l = 0; l < 4; ++l) rows[18 * l + k] = v[k][l];
#else
    for (int k = 0; k < 18; ++k)
        for (int l = 0; l < 4; ++l) rows[18 * l + k] = v[k][l];
#endif
}

// 36-point IMDCTs of four subbands starting at an even one, with the window of `type`.
void imdctLong4(float* x, float* overlap, int type) {
    const Dct4Constants<Lanes>& k = dct4Constants<Lanes>();
    Lanes in[18], y[18], ov[18], out[18];
    gather(x, in);
    gather(overlap, ov);
    dct4x18(in, y, k);
    windowOverlap(y, k.window[type], out, ov);
    scatter(out, x);
    scatter(ov, overlap);
}

// 36-point IMDCT of one subband.
void imdctLong(float* x, float* overlap, const float* win) {
    float y[18];
    dct4x18(x, y, dct4Constants<float>());
    windowOverlap(y, win, x, overlap);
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
    int sb = 0;
    if (longSubbands == 32) {
        // All long: four subbands at a time up to the last one with data.
        for (; sb < active; sb += 4)
            imdctLong4(xr + 18 * sb, overlap + 18 * sb, longType);
    }
    for (; sb < 32; ++sb) {
        float* x = xr + 18 * sb;
        float* ov = overlap + 18 * sb;
        const int odd = (sb & 1) ? 4 : 0; // odd subbands: every other output negated
        if (sb >= active) {
            for (int i = 0; i < 18; ++i) {
                x[i] = ov[i];
                ov[i] = 0.0f;
            }
        } else if (sb < longSubbands) {
            imdctLong(x, ov, t.window[odd + longType]);
        } else {
            imdctShort(t, x, ov, t.window[odd + 2]);
        }
    }
}

} // namespace kav
