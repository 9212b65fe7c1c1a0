#include "audio/mp3/Mp3Hybrid.h"

#include "audio/mp3/Mp3Cpu.h"
#include "audio/mp3/Mp3Requantise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KAV_MP3_AVX2 1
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

// Butterflies across each subband boundary: the 8 lines below it (read downwards) with
// the 8 above it (read upwards).
void aliasReduce(const Mp3Tables& t, float* xr, int boundaries) {
#if defined(__SSE2__)
    // Coefficients in memory order of the lines below the boundary (i = 7 .. 0).
    const __m128 csLo0 = _mm_setr_ps(t.aliasCs[7], t.aliasCs[6], t.aliasCs[5], t.aliasCs[4]);
    const __m128 csLo1 = _mm_setr_ps(t.aliasCs[3], t.aliasCs[2], t.aliasCs[1], t.aliasCs[0]);
    const __m128 caLo0 = _mm_setr_ps(t.aliasCa[7], t.aliasCa[6], t.aliasCa[5], t.aliasCa[4]);
    const __m128 caLo1 = _mm_setr_ps(t.aliasCa[3], t.aliasCa[2], t.aliasCa[1], t.aliasCa[0]);
    const __m128 csHi0 = _mm_loadu_ps(t.aliasCs), csHi1 = _mm_loadu_ps(t.aliasCs + 4);
    const __m128 caHi0 = _mm_loadu_ps(t.aliasCa), caHi1 = _mm_loadu_ps(t.aliasCa + 4);
    auto reverse = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); };
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = xr + 18 * sb - 8;
        float* hi = xr + 18 * sb;
        const __m128 a0 = _mm_loadu_ps(lo), a1 = _mm_loadu_ps(lo + 4); // lines 7..4, 3..0 below
        const __m128 b0 = _mm_loadu_ps(hi), b1 = _mm_loadu_ps(hi + 4); // lines 0..3, 4..7 above
        const __m128 b0r = reverse(b1), b1r = reverse(b0);             // above, paired with a0, a1
        const __m128 a0r = reverse(a1), a1r = reverse(a0);             // below, paired with b0, b1
        _mm_storeu_ps(lo, _mm_sub_ps(_mm_mul_ps(a0, csLo0), _mm_mul_ps(b0r, caLo0)));
        _mm_storeu_ps(lo + 4, _mm_sub_ps(_mm_mul_ps(a1, csLo1), _mm_mul_ps(b1r, caLo1)));
        _mm_storeu_ps(hi, _mm_add_ps(_mm_mul_ps(b0, csHi0), _mm_mul_ps(a0r, caHi0)));
        _mm_storeu_ps(hi + 4, _mm_add_ps(_mm_mul_ps(b1, csHi1), _mm_mul_ps(a1r, caHi1)));
    }
#else
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = xr + 18 * sb - 1;
        float* hi = xr + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            float a = lo[-i], b = hi[i];
            lo[-i] = a * t.aliasCs[i] - b * t.aliasCa[i];
            hi[i] = b * t.aliasCs[i] + a * t.aliasCa[i];
        }
    }
#endif
}

typedef float Lanes __attribute__((vector_size(16)));
#if KAV_MP3_AVX2
typedef float Lanes8 __attribute__((vector_size(32))); // eight subbands, AVX2 only
#endif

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

// Sets every lane (built outside the wide kernels, so no vector passes by value).
template <class V>
void broadcast(V& out, float f) {
    float lanes[sizeof(V) / sizeof(float)];
    for (float& l : lanes) l = f;
    std::memcpy(&out, lanes, sizeof(V));
}

template <class V>
const Dct4Constants<V>& dct4Constants() {
    static const Dct4Constants<V> c = [] {
        Dct4Constants<V> k{};
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < 9; ++i) {
            broadcast(k.preRe[i], float(std::cos(-pi * (4 * i + 1) / 72)));
            broadcast(k.preIm[i], float(std::sin(-pi * (4 * i + 1) / 72)));
            broadcast(k.postRe[i], float(std::cos(-pi * i / 18)));
            broadcast(k.postIm[i], float(std::sin(-pi * i / 18)));
        }
        for (int n = 0; n < 5; ++n) {
            broadcast(k.w9Re[n], float(std::cos(-2 * pi * n / 9)));
            broadcast(k.w9Im[n], float(std::sin(-2 * pi * n / 9)));
        }
        broadcast(k.half, 0.5f);
        broadcast(k.halfSqrt3, float(std::sqrt(3.0) / 2));
        if constexpr (sizeof(V) != sizeof(float)) {
            const Mp3Tables& t = mp3Tables();
            for (int type = 0; type < 4; ++type)
                for (int i = 0; i < 36; ++i) {
                    float lanes[sizeof(V) / sizeof(float)];
                    for (size_t l = 0; l < sizeof(V) / sizeof(float); ++l)
                        lanes[l] = t.window[(l & 1) ? 4 + type : type][i];
                    std::memcpy(&k.window[type][i], lanes, sizeof(V));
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
#pragma GCC unroll 18
    for (int i = 0; i < 9; ++i) {
        V a = x[2 * i], b = x[17 - 2 * i];
        re[i] = a * k.preRe[i] - b * k.preIm[i];
        im[i] = a * k.preIm[i] + b * k.preRe[i];
    }
    // Columns: DFT3 over k1 of z[3 k1 + k2], then the twiddle W9^(m1 k2).
#pragma GCC unroll 18
    for (int k2 = 0; k2 < 3; ++k2) {
        dft3(re[k2], im[k2], re[3 + k2], im[3 + k2], re[6 + k2], im[6 + k2], k);
        if (k2 == 0) continue;
#pragma GCC unroll 18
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
#pragma GCC unroll 18
    for (int m1 = 0; m1 < 3; ++m1)
        dft3(re[3 * m1], im[3 * m1], re[3 * m1 + 1], im[3 * m1 + 1], re[3 * m1 + 2], im[3 * m1 + 2],
             k);
#pragma GCC unroll 18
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
[[gnu::always_inline]] inline void windowOverlap(const V* y, const V* win, V* out, V* overlap) {
#pragma GCC unroll 18
    for (int i = 0; i < 9; ++i) {
        out[i] = y[i + 9] * win[i] + overlap[i];
        out[i + 9] = -y[17 - i] * win[i + 9] + overlap[i + 9];
        overlap[i] = -y[8 - i] * win[18 + i];
        overlap[i + 9] = -y[i] * win[27 + i];
    }
}

// Rows of 18 values of four subbands to 18 vectors of four, and back.
[[gnu::always_inline]] inline void gather(const float* rows, Lanes* v) {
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

[[gnu::always_inline]] inline void scatter(const Lanes* v, float* rows) {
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

#if KAV_MP3_AVX2
// The same for eight subbands, where the processor has AVX2: two 8 x 8 transposes in
// registers for values 0..15, and pairs of floats for 16 and 17.
#define KAV_AVX2_FMA __attribute__((target("avx2,fma")))

[[gnu::always_inline]] KAV_AVX2_FMA inline void transpose8(__m256 (&r)[8]) {
    __m256 t[8], u[8];
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 2; ++i) {
        u[4 * i] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0x44);
        u[4 * i + 1] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0xEE);
        u[4 * i + 2] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0x44);
        u[4 * i + 3] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0xEE);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

[[gnu::always_inline]] KAV_AVX2_FMA inline void gather8(const float* rows, Lanes8* v) {
#pragma GCC unroll 8
    for (int k = 0; k < 16; k += 8) {
        __m256 r[8];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(rows + 18 * i + k);
        transpose8(r);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) v[k + i] = Lanes8(r[i]);
    }
    // Values 16 and 17 of each row as one pair; four rows of pairs make a vector of 16s
    // and one of 17s.
    __m128 a[2], b[2];
#pragma GCC unroll 8
    for (int h = 0; h < 2; ++h) {
        __m128 p[4];
#pragma GCC unroll 8
        for (int i = 0; i < 4; ++i)
            p[i] = _mm_castsi128_ps(_mm_loadl_epi64(
                reinterpret_cast<const __m128i*>(rows + 18 * (4 * h + i) + 16)));
        const __m128 q01 = _mm_unpacklo_ps(p[0], p[1]), q23 = _mm_unpacklo_ps(p[2], p[3]);
        a[h] = _mm_movelh_ps(q01, q23);
        b[h] = _mm_movehl_ps(q23, q01);
    }
    v[16] = Lanes8(_mm256_insertf128_ps(_mm256_castps128_ps256(a[0]), a[1], 1));
    v[17] = Lanes8(_mm256_insertf128_ps(_mm256_castps128_ps256(b[0]), b[1], 1));
}

[[gnu::always_inline]] KAV_AVX2_FMA inline void scatter8(const Lanes8* v, float* rows) {
#pragma GCC unroll 8
    for (int k = 0; k < 16; k += 8) {
        __m256 r[8];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) r[i] = __m256(v[k + i]);
        transpose8(r);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) _mm256_storeu_ps(rows + 18 * i + k, r[i]);
    }
    const __m256 lo = _mm256_unpacklo_ps(__m256(v[16]), __m256(v[17]));
    const __m256 hi = _mm256_unpackhi_ps(__m256(v[16]), __m256(v[17]));
    // lo holds rows 0, 1 and 4, 5 as pairs; hi rows 2, 3 and 6, 7.
    const __m128 pairs[4] = {_mm256_castps256_ps128(lo), _mm256_castps256_ps128(hi),
                             _mm256_extractf128_ps(lo, 1), _mm256_extractf128_ps(hi, 1)};
#pragma GCC unroll 8
    for (int j = 0; j < 4; ++j) {
        const int row = 2 * (j % 2) + 4 * (j / 2);
        _mm_storel_pi(reinterpret_cast<__m64*>(rows + 18 * row + 16), pairs[j]);
        _mm_storeh_pi(reinterpret_cast<__m64*>(rows + 18 * (row + 1) + 16), pairs[j]);
    }
}

__attribute__((target("avx2,fma"))) void imdctLong8(float* x, float* overlap, int type) {
    const Dct4Constants<Lanes8>& k = dct4Constants<Lanes8>();
    Lanes8 in[18], y[18], ov[18], out[18];
    gather8(x, in);
    gather8(overlap, ov);
    dct4x18(in, y, k);
    windowOverlap(y, k.window[type], out, ov);
    scatter8(out, x);
    scatter8(ov, overlap);
}
#endif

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

void runMp3Hybrid(const Mp3GranuleChannel& gc, const Mp3BandTable& bands, float* xr, int nonzero,
                  float* overlap) {
    const Mp3Tables& t = mp3Tables();
    const bool shortBlocks = gc.shortBlocks();
    int longSubbands = 32;
    if (shortBlocks) {
        const Mp3BandGeometry g = mp3BandGeometry(gc, bands);
        reorderShort(bands, g.firstShort, xr);
        longSubbands = gc.mixed ? 2 : 0;
        // Reordering moves lines within their band: data now reaches the end of the band
        // that held the last non-zero line.
        for (int b = g.firstShort; b < 13 && nonzero > g.shortStart; ++b) {
            const int end = 3 * bands.shortBounds[b + 1];
            if (nonzero <= end) {
                nonzero = end;
                break;
            }
        }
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
        // All long: eight or four subbands at a time up to the last one with data (eight
        // past it too, where they exist: the IMDCT of silence passes the overlap on as the
        // copy below does).
#if KAV_MP3_AVX2
        if (mp3UseAvx2())
            for (; sb < active && sb + 8 <= 32; sb += 8) imdctLong8(xr + 18 * sb, overlap + 18 * sb, longType);
#endif
        for (; sb < active; sb += 4) imdctLong4(xr + 18 * sb, overlap + 18 * sb, longType);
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
