/*
 * Turns subband samples into PCM several time slots at once, one slot per vector lane. Each batch
 * goes through a 32-point transform across the subbands, the results are appended behind 15 slots
 * of history in even_ and odd_, and sums over 16 windowed ages of those rows give 32 outputs per
 * slot. run() picks the eight-wide or the four-wide path, which share the same buffers, and
 * keepHistory() then moves the newest slots to the front. Frames must therefore arrive in stream
 * order, with reset() to forget what came before.
 */
#include "audio/mp3/Mp3Synthesis.h"

#include "audio/mp3/Mp3Cpu.h"
#include "audio/mp3/Mp3Tables.h"

#include <cstring>
#include <memory>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Says only that the AVX2 path is compiled in; run() still asks mp3UseAvx2() before taking it.
#define KAV_MP3_AVX2 1
#endif

namespace kav {
namespace {

// Four consecutive time slots side by side.
typedef float Lanes __attribute__((vector_size(16)));
#if KAV_MP3_AVX2
// Eight slots at once where the processor has AVX2 and FMA (checked at run time).
typedef float Lanes8 __attribute__((vector_size(32)));
#endif

// Goes through memcpy because p may have any alignment: windowing steps back one slot per age, so
// its reads start at arbitrary floats of a row.
inline Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}
inline Lanes splat(float f) {
    return Lanes{f, f, f, f};
}

// Window coefficients by output j and age: out[j] uses D[32 age + j] on even_[j] or
// odd_[j]; out[32 - j] (1 <= j <= 15) reuses the same history with D[32 age + 32 - j],
// negated at even ages where V[32 - j] = -V[j].
struct SynthesisWindow {
    Lanes direct[17][16];
    // Row 0 stays zero and enters no sum, because out[0] has no mirrored partner.
    Lanes mirrored[16][16];
};

std::unique_ptr<SynthesisWindow> buildWindow() {
    const float* d = mp3Tables().synthWindow;
    auto w = std::make_unique<SynthesisWindow>();
    for (int j = 0; j <= 16; ++j)
        for (int age = 0; age < 16; ++age) w->direct[j][age] = splat(d[32 * age + j]);
    for (int j = 1; j < 16; ++j)
        for (int age = 0; age < 16; ++age) {
            // For j = 1, age 2 takes D[95] negated and age 3 takes D[127] with its sign kept.
            float c = d[32 * age + 32 - j];
            w->mirrored[j][age] = splat((age & 1) ? c : -c);
        }
    return w;
}

const SynthesisWindow& synthesisWindow() {
    // Built on first use; a local static is initialised once even when several threads arrive
    // together.
    static const std::unique_ptr<SynthesisWindow> w = buildWindow();
    return *w;
}

#if KAV_MP3_AVX2
// The same coefficients eight wide, so that each multiply-add takes its coefficient as a
// memory operand instead of a separate broadcast.
struct SynthesisWindow8 {
    alignas(32) float direct[17][16][8];
    alignas(32) float mirrored[16][16][8];
};

std::unique_ptr<SynthesisWindow8> buildWindow8() {
    const SynthesisWindow& w = synthesisWindow();
    auto w8 = std::make_unique<SynthesisWindow8>();
    for (int j = 0; j < 17; ++j)
        for (int age = 0; age < 16; ++age)
            for (int l = 0; l < 8; ++l) {
                w8->direct[j][age][l] = w.direct[j][age][0];
                // mirrored has one row fewer than direct, so j = 16 is sent to the unused row 0 as
                // a zero instead of writing past the array.
                w8->mirrored[j < 16 ? j : 0][age][l] = j < 16 ? w.mirrored[j][age][0] : 0.0f;
            }
    return w8;
}

const SynthesisWindow8& synthesisWindow8() {
    static const std::unique_ptr<SynthesisWindow8> w = buildWindow8();
    return *w;
}
#endif

// The last branch serves N = 2; dct2 ends its recursion at N = 1 without asking for factors.
template <int N>
const float* twiddles(const Mp3Tables& t) {
    if constexpr (N == 32)
        return t.dctTwiddle32;
    else if constexpr (N == 16)
        return t.dctTwiddle16;
    else if constexpr (N == 8)
        return t.dctTwiddle8;
    else if constexpr (N == 4)
        return t.dctTwiddle4;
    else
        return t.dctTwiddle2;
}

// DCT-II, X[m] = sum x[n] cos(pi (2n + 1) m / 2N), by halving: the even outputs are the
// transform of x[n] + x[N-1-n]; the odd ones follow from the transform of the differences
// weighted by 2cos((2n + 1) pi / 2N), since 2cos(a)cos(2ma) = cos((2m+1)a) + cos((2m-1)a).
template <int N, class V>
[[gnu::always_inline]] inline void dct2(const V* x, V* out, const Mp3Tables& t) {
    if constexpr (N == 1) {
        out[0] = x[0];
    } else {
        constexpr int H = N / 2;
        const float* tw = twiddles<N>(t);
        V sum[H], diff[H], even[H], odd[H];
#pragma GCC unroll 32
        for (int n = 0; n < H; ++n) {
            sum[n] = x[n] + x[N - 1 - n];
            diff[n] = (x[n] - x[N - 1 - n]) * tw[n];
        }
        dct2<H>(sum, even, t);
        dct2<H>(diff, odd, t);
        // For m = 0 the identity reads odd[0] = 2 X[1], hence the half. Each later odd output is
        // odd[m] minus the odd output before it, so the loop below must run upwards.
        V y = odd[0] * 0.5f;
        out[0] = even[0];
        out[1] = y;
#pragma GCC unroll 32
        for (int m = 1; m < H; ++m) {
            out[2 * m] = even[m];
            y = odd[m] - y;
            out[2 * m + 1] = y;
        }
    }
}

// Writes acc[j] (four slots each) as four rows of 32 samples.
inline void storeSlots(const Lanes (&acc)[32], float* pcm, int lanes) {
#if KAV_MP3_AVX2
    // acc is ordered by output, then slot, while pcm wants slot, then output; 4 x 4 transpositions
    // swap the two without going lane by lane.
    if (lanes == 4) {
        for (int j = 0; j < 32; j += 4) {
            __m128 r0 = __m128(acc[j]), r1 = __m128(acc[j + 1]);
            __m128 r2 = __m128(acc[j + 2]), r3 = __m128(acc[j + 3]);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            _mm_storeu_ps(pcm + j, r0);
            _mm_storeu_ps(pcm + 32 + j, r1);
            _mm_storeu_ps(pcm + 64 + j, r2);
            _mm_storeu_ps(pcm + 96 + j, r3);
        }
        return;
    }
#endif
    // Also takes a short last batch: of 18 slots, the batch at slot 16 has 2 real lanes, and
    // storing all four would run past the granule's 576 samples.
    for (int lane = 0; lane < lanes; ++lane)
        for (int j = 0; j < 32; ++j) pcm[32 * lane + j] = acc[j][lane];
}

} // namespace

// Zero history makes the next frame start as if silence came before it. Clearing frame_ also gives
// its spare columns 36 to 43 a defined value, since run() never fills them but the eight-wide path
// reads some of them.
void Mp3Synthesis::reset() {
    std::memset(even_, 0, sizeof(even_));
    std::memset(odd_, 0, sizeof(odd_));
    std::memset(frame_, 0, sizeof(frame_));
}

void Mp3Synthesis::run(const float* const* hybrid, int granules, float* pcm) {
    const float* rows = hybrid[0];
    int stride = 18, slots = 18;
    if (granules == 2) {
        // Joins the granules so that slot 18 directly follows slot 17 in each subband's row, as
        // vectors that span the boundary need.
        for (int sb = 0; sb < 32; ++sb) {
            std::memcpy(frame_[sb], hybrid[0] + 18 * sb, sizeof(float) * 18);
            std::memcpy(frame_[sb] + 18, hybrid[1] + 18 * sb, sizeof(float) * 18);
        }
        rows = frame_[0];
        stride = kFrameStride;
        slots = 36;
    }
#if KAV_MP3_AVX2
    if (mp3UseAvx2()) {
        // Both paths leave the new slots at the same places in even_ and odd_, so the history step
        // is the same after either.
        runAvx2(rows, stride, slots, pcm);
        keepHistory(slots);
        return;
    }
#endif
    runSse(rows, stride, slots, pcm);
    keepHistory(slots);
}

void Mp3Synthesis::keepHistory(int slots) {
    // The last slots become the history of the next frame (a frame has more slots than the
    // history, so the two never overlap).
    auto keep = [&](float* row) {
        // With 18 slots, entries 18 to 32 (slots 3 to 17) move to 0 to 14. Whatever a part-used
        // batch stored beyond the last real slot is left behind and overwritten by the next frame.
        for (int i = 0; i < kHistory; ++i) row[i] = row[i + slots];
    };
    for (auto& row : even_) keep(row);
    for (auto& row : odd_) keep(row);
}

#if KAV_MP3_AVX2
// The target attribute enables these instructions for this function alone, so it may be called
// only after the run-time check. The steps are those of runSse, with eight slots to a batch.
__attribute__((target("avx2,fma"))) void Mp3Synthesis::runAvx2(const float* rows, int stride,
                                                               int slots, float* pcm) {
    const Mp3Tables& t = mp3Tables();
    const SynthesisWindow8& w8 = synthesisWindow8();
    for (int slot = 0; slot < slots; slot += 8) {
        // When slots is 18, the batch at slot 16 also loads 6 floats that are not part of its row.
        // They fill lanes that are computed but never reach pcm.
        Lanes8 in[32], x[32];
        for (int k = 0; k < 32; ++k)
            std::memcpy(&in[k], rows + stride * k + slot, sizeof(Lanes8));
        dct2<32>(in, x, t);
        // The first kHistory entries are old slots. The oldest read, age 15 at slot 0, lands
        // exactly on entry 0.
        const int at = kHistory + slot;
        // The new slots must be stored before the sums below, because a vector read a few ages
        // back already covers earlier slots of this same batch.
        for (int j = 0; j < 16; ++j) std::memcpy(even_[j] + at, &x[16 + j], sizeof(Lanes8));
        for (int j = 0; j <= 16; ++j) {
            Lanes8 v = -x[16 - j];
            std::memcpy(odd_[j] + at, &v, sizeof(Lanes8));
        }
        __m256 acc[32];
        {
            // Outputs 0 and 16 stand apart because neither has a mirror. V[16] is zero, so output
            // 16 needs odd ages only and even_ has no row 16.
            __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
            for (int age = 0; age < 16; age += 2) {
                a = _mm256_fmadd_ps(_mm256_load_ps(w8.direct[0][age]),
                                    _mm256_loadu_ps(even_[0] + at - age), a);
                a = _mm256_fmadd_ps(_mm256_load_ps(w8.direct[0][age + 1]),
                                    _mm256_loadu_ps(odd_[0] + at - age - 1), a);
                b = _mm256_fmadd_ps(_mm256_load_ps(w8.direct[16][age + 1]),
                                    _mm256_loadu_ps(odd_[16] + at - age - 1), b);
            }
            acc[0] = a;
            acc[16] = b;
        }
        for (int j = 1; j < 16; ++j) {
            // One pair of history reads serves two outputs, j in lo and 32 - j in hi, which halves
            // the loads.
            __m256 lo = _mm256_setzero_ps(), hi = _mm256_setzero_ps();
            for (int age = 0; age < 16; age += 2) {
                const __m256 e = _mm256_loadu_ps(even_[j] + at - age);
                const __m256 o = _mm256_loadu_ps(odd_[j] + at - age - 1);
                lo = _mm256_fmadd_ps(_mm256_load_ps(w8.direct[j][age]), e, lo);
                lo = _mm256_fmadd_ps(_mm256_load_ps(w8.direct[j][age + 1]), o, lo);
                hi = _mm256_fmadd_ps(_mm256_load_ps(w8.mirrored[j][age]), e, hi);
                hi = _mm256_fmadd_ps(_mm256_load_ps(w8.mirrored[j][age + 1]), o, hi);
            }
            acc[j] = lo;
            acc[32 - j] = hi;
        }
        // Eight rows of 32 samples: four at a time from each 128-bit half.
        const int made = slot + 8 <= slots ? 8 : slots - slot;
        // A whole batch goes straight to pcm; the last, part-used one through tmp.
        alignas(16) float tmp[8][32];
        // Going through tmp keeps the unused lanes from being written past the end of pcm.
        float* const rowsOut = made == 8 ? pcm + 32 * slot : tmp[0];
        for (int j = 0; j < 32; j += 4) {
            for (int half = 0; half < 2; ++half) {
                __m128 r0 =
                    half ? _mm256_extractf128_ps(acc[j], 1) : _mm256_castps256_ps128(acc[j]);
                __m128 r1 = half ? _mm256_extractf128_ps(acc[j + 1], 1)
                                 : _mm256_castps256_ps128(acc[j + 1]);
                __m128 r2 = half ? _mm256_extractf128_ps(acc[j + 2], 1)
                                 : _mm256_castps256_ps128(acc[j + 2]);
                __m128 r3 = half ? _mm256_extractf128_ps(acc[j + 3], 1)
                                 : _mm256_castps256_ps128(acc[j + 3]);
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                // The low half holds slots 0 to 3 of the batch and the high half slots 4 to 7, so
                // the latter starts four rows further on.
                float* const row = rowsOut + 32 * (4 * half) + j;
                _mm_storeu_ps(row, r0);
                _mm_storeu_ps(row + 32, r1);
                _mm_storeu_ps(row + 64, r2);
                _mm_storeu_ps(row + 96, r3);
            }
        }
        // Copies 2 rows when slots is 18 and 4 rows when it is 36.
        if (made < 8) std::memcpy(pcm + 32 * slot, tmp, sizeof(float) * 32 * size_t(made));
    }
}
#else
// Keeps the member defined where the x86 intrinsics do not exist.
void Mp3Synthesis::runAvx2(const float* rows, int stride, int slots, float* pcm) {
    runSse(rows, stride, slots, pcm);
}
#endif

void Mp3Synthesis::runSse(const float* rows, int stride, int slots, float* pcm) {
    const Mp3Tables& t = mp3Tables();
    const SynthesisWindow& w = synthesisWindow();
    // 36 slots make nine full batches; 18 make four and one with two real slots.
    for (int slot = 0; slot < slots; slot += 4) {
        Lanes in[32], x[32];
        for (int k = 0; k < 32; ++k) in[k] = load(rows + stride * k + slot);
        dct2<32>(in, x, t);
        // V[i] = X(16 + i) with X(32) = 0, X(m) = -X(64 - m) and X(m) = -X(m - 64).
        const int at = kHistory + slot;
        // even_[j] receives V[j] = X(16 + j), and odd_[j] receives V[32 + j] = X(48 + j) = -X(16 -
        // j). That is where the minus sign on the next line comes from.
        for (int j = 0; j < 16; ++j) store(even_[j] + at, x[16 + j]);
        for (int j = 0; j <= 16; ++j) store(odd_[j] + at, -x[16 - j]);

        Lanes acc[32];
        {
            Lanes a = splat(0.0f), b = splat(0.0f);
            for (int age = 0; age < 16; age += 2) {
                a += w.direct[0][age] * load(even_[0] + at - age);
                a += w.direct[0][age + 1] * load(odd_[0] + at - age - 1);
                b += w.direct[16][age + 1] * load(odd_[16] + at - age - 1);
            }
            acc[0] = a;
            acc[16] = b;
        }
        for (int j = 1; j < 16; ++j) {
            Lanes lo = splat(0.0f), hi = splat(0.0f);
            for (int age = 0; age < 16; age += 2) {
                const Lanes e = load(even_[j] + at - age);
                const Lanes o = load(odd_[j] + at - age - 1);
                lo += w.direct[j][age] * e + w.direct[j][age + 1] * o;
                // The signs for the mirrored output are already in the coefficients, so both sums
                // have the same form.
                hi += w.mirrored[j][age] * e + w.mirrored[j][age + 1] * o;
            }
            acc[j] = lo;
            acc[32 - j] = hi;
        }
        // The lane count drops below 4 only for a part-used last batch.
        storeSlots(acc, pcm + 32 * slot, slot + 4 <= slots ? 4 : slots - slot);
    }
}

} // namespace kav
