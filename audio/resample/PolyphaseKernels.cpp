#include "audio/resample/PolyphaseKernels.h"

#include "audio/dsp/Wrap.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#define KAV_NARROW_KERNEL 1
#define KAV_INLINE __attribute__((always_inline)) inline
// Tuned for the processors that have it, so that unaligned 256-bit loads stay whole.
#define KAV_AVX2 __attribute__((target("avx2,tune=haswell")))
#define KAV_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vnni")))
#else
#define KAV_NARROW_KERNEL 0
#endif

namespace kav {

namespace {

inline Sample finish(int32_t a, int32_t b, int shift) {
    return wrap::add(wrap::add(a >> 1, b >> 1), 1 << (14 - shift)) >> (15 - shift);
}

// The output loop, whatever the kernel: for mono, several outputs (upsampling) share one
// window load; stereo windows go in pairs that share the taps.
template <class K>
size_t outputLoop(PolyphaseRun& run, std::span<Sample> out) {
    const size_t ch = size_t(run.channels), frames = out.size() / ch;
    int r = run.read, p = run.phase;
    auto advance = [&] {
        r += run.stepIndex;
        p += run.stepPhase;
        if (p >= run.up) {
            p -= run.up;
            ++r;
        }
    };
    size_t k = 0;
    typename K::Window w, w2;
    if (ch == 1) {
        while (k < frames && r <= run.valid) {
            const int at = r;
            K::load(w, run, 0, at);
            do {
                // Upsampling: the next output often has the same window, at the next phase.
                const int next = p + run.stepPhase;
                if (run.stepIndex == 0 && next < run.up && k + 1 < frames) {
                    K::outputPair(w, p, w, next, run, out[k], out[k + 1]);
                    k += 2;
                    advance();
                } else {
                    out[k++] = K::output(w, run, p);
                }
                advance();
            } while (k < frames && r == at);
        }
    } else if (ch == 2) {
        for (; k < frames && r <= run.valid; ++k, advance()) {
            K::load(w, run, 0, r);
            K::load(w2, run, 1, r);
            K::outputPair(w, p, w2, p, run, out[2 * k], out[2 * k + 1]);
        }
    } else {
        for (; k < frames && r <= run.valid; ++k, advance()) {
            for (size_t c = 0; c < ch; ++c) {
                K::load(w, run, c, r);
                out[k * ch + c] = K::output(w, run, p);
            }
        }
    }
    run.read = r;
    run.phase = p;
    return k;
}

// 32-bit samples and taps. Stride is a multiple of 4 with zero padding, and the sums wrap
// the way 32-bit registers do, so the compiler's vector order gives the same bits.
template <int Stride, int FirstHalf>
struct WideKernel {
    using Window = const Sample*;
    static void load(Window& w, const PolyphaseRun& run, size_t c, int r) {
        w = run.wide + c * run.rowLength + size_t(r);
    }
    static Sample output(const Window& x, const PolyphaseRun& run, int p) {
        const int32_t* h = run.taps + size_t(p) * Stride;
        uint32_t a = 0, b = 0;
        for (int n = 0; n < FirstHalf; ++n) a += uint32_t(x[n]) * uint32_t(h[n]);
        for (int n = FirstHalf; n < Stride; ++n) b += uint32_t(x[n]) * uint32_t(h[n]);
        return finish(int32_t(a), int32_t(b), run.shift);
    }
    static void outputPair(const Window& x0, int p0, const Window& x1, int p1,
                           const PolyphaseRun& run, Sample& y0, Sample& y1) {
        y0 = output(x0, run, p0);
        y1 = output(x1, run, p1);
    }
};

#if KAV_NARROW_KERNEL

// 16-bit pairs multiplied and added in 32 bits (each pair fits); lanes 0 and 1 of a sum
// vector are the two halves.
inline Sample finishLanes(__m128i s, int lane, int shift) {
    const int32_t a = _mm_cvtsi128_si32(lane == 0 ? s : _mm_srli_si128(s, 8));
    const int32_t b = _mm_cvtsi128_si32(lane == 0 ? _mm_srli_si128(s, 4) : _mm_srli_si128(s, 12));
    return finish(a, b, shift);
}

// Folds four-lane first-half and second-half sums into [a b . .].
inline __m128i foldHalves(__m128i a4, __m128i b4) {
    const __m128i s = _mm_add_epi32(_mm_unpacklo_epi32(a4, b4), _mm_unpackhi_epi32(a4, b4));
    return _mm_add_epi32(s, _mm_unpackhi_epi64(s, s));
}

struct Sse2Kernel {
    struct Window {
        __m128i v[8]; // frames 0..63
    };
    static void load(Window& w, const PolyphaseRun& run, size_t c, int r) {
        const int16_t* x = run.narrow + c * run.rowLength + size_t(r);
        for (int q = 0; q < 8; ++q)
            w.v[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + 8 * q));
    }
    static __m128i madd(const __m128i& x, const int16_t* h) {
        return _mm_madd_epi16(x, _mm_load_si128(reinterpret_cast<const __m128i*>(h)));
    }
    static __m128i sums(const Window& w, const PolyphaseRun& run, int p) {
        const int16_t* h = run.narrowTaps + size_t(p) * kNarrowTapStride;
        const __m128i a =
            _mm_add_epi32(_mm_add_epi32(madd(w.v[0], h), madd(w.v[1], h + 8)),
                          _mm_add_epi32(_mm_add_epi32(madd(w.v[2], h + 16), madd(w.v[3], h + 24)),
                                        madd(w.v[3], h + 64)));
        const __m128i b =
            _mm_add_epi32(_mm_add_epi32(madd(w.v[4], h + 32), madd(w.v[5], h + 40)),
                          _mm_add_epi32(_mm_add_epi32(madd(w.v[6], h + 48), madd(w.v[7], h + 56)),
                                        madd(w.v[4], h + 72)));
        return foldHalves(a, b);
    }
    static Sample output(const Window& w, const PolyphaseRun& run, int p) {
        return finishLanes(sums(w, run, p), 0, run.shift);
    }
    static void outputPair(const Window& w0, int p0, const Window& w1, int p1,
                           const PolyphaseRun& run, Sample& y0, Sample& y1) {
        y0 = output(w0, run, p0);
        y1 = output(w1, run, p1);
    }
};

struct Avx2Kernel {
    struct Window {
        __m256i v[5]; // frames 0..63, then 24..39 for the correction taps
    };
    KAV_AVX2 static void load(Window& w, const PolyphaseRun& run, size_t c, int r) {
        const int16_t* x = run.narrow + c * run.rowLength + size_t(r);
        for (int q = 0; q < 4; ++q)
            w.v[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 16 * q));
        w.v[4] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 24));
    }
    KAV_AVX2 static void loadTaps(__m256i h[5], const PolyphaseRun& run, int p) {
        const int16_t* t = run.narrowTaps + size_t(p) * kNarrowTapStride;
        for (int q = 0; q < 5; ++q)
            h[q] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 16 * q));
    }
    // Four lanes each of the first-half and second-half sums.
    KAV_AVX2 static void partial(const Window& w, const __m256i h[5], __m128i& a4, __m128i& b4) {
        const __m256i a =
            _mm256_add_epi32(_mm256_madd_epi16(w.v[0], h[0]), _mm256_madd_epi16(w.v[1], h[1]));
        const __m256i b =
            _mm256_add_epi32(_mm256_madd_epi16(w.v[2], h[2]), _mm256_madd_epi16(w.v[3], h[3]));
        const __m256i c = _mm256_madd_epi16(w.v[4], h[4]); // low half to a, high half to b
        a4 = _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1)),
                           _mm256_castsi256_si128(c));
        b4 = _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1)),
                           _mm256_extracti128_si256(c, 1));
    }
    KAV_AVX2 static Sample output(const Window& w, const PolyphaseRun& run, int p) {
        __m256i h[5];
        loadTaps(h, run, p);
        __m128i a4, b4;
        partial(w, h, a4, b4);
        return finishLanes(foldHalves(a4, b4), 0, run.shift);
    }
    // Two outputs at once (two channels at one phase, or one window at two phases): the
    // halves of both fold together.
    KAV_AVX2 static void outputPair(const Window& w0, int p0, const Window& w1, int p1,
                                    const PolyphaseRun& run, Sample& y0, Sample& y1) {
        __m256i h[5];
        loadTaps(h, run, p0);
        __m128i a0, b0, a1, b1;
        partial(w0, h, a0, b0);
        if (p1 != p0) loadTaps(h, run, p1);
        partial(w1, h, a1, b1);
        const __m128i s0 = _mm_add_epi32(_mm_unpacklo_epi32(a0, b0), _mm_unpackhi_epi32(a0, b0));
        const __m128i s1 = _mm_add_epi32(_mm_unpacklo_epi32(a1, b1), _mm_unpackhi_epi32(a1, b1));
        const __m128i s = _mm_add_epi32(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
        y0 = finishLanes(s, 0, run.shift);
        y1 = finishLanes(s, 1, run.shift);
    }
};

// The lane loops. V is a vector of 32-bit lanes with the multiply-add of 16-bit pairs; its
// registers go by reference only, so that this code needs no instruction set of its own.
//
// One batch: Slots consecutive outputs of a period whose windows start at the same frame
// (upsampling has several), each over Groups x V::kLanes periods from period g. Every
// pair loaded serves all of them.
struct LaneSite {
    const int32_t* const* at;    // per entry, the pairs of period 0
    const LanePlan::Slot* slots; // the batch's slots
    const int32_t* taps;         // all phases
    int firstHalf, entries;
    const void* fin;
    Sample* out;                 // the first slot's output of period 0
    size_t slotStep, periodStep; // samples between slots, between periods
};

template <class V, int Slots, int Groups>
struct LaneBatch {
    using Reg = typename V::Reg;
    KAV_INLINE static void sums(const LaneSite& site, const int32_t* const (&taps)[Slots], int from,
                                int to, size_t g, Reg (&acc)[Slots][Groups]) {
        // Unrolled in full, so that the sums stay in registers.
        Reg t[Slots], x;
#pragma GCC unroll 16
        for (int s = 0; s < Slots; ++s)
#pragma GCC unroll 16
            for (int u = 0; u < Groups; ++u) V::zero(acc[s][u]);
        for (int e = from; e < to; ++e) {
#pragma GCC unroll 16
            for (int s = 0; s < Slots; ++s) V::broadcast(t[s], taps[s][e]);
#pragma GCC unroll 16
            for (int u = 0; u < Groups; ++u) {
                V::load(x, site.at[e] + g + size_t(u * V::kLanes));
#pragma GCC unroll 16
                for (int s = 0; s < Slots; ++s) V::mac(acc[s][u], x, t[s]);
            }
        }
    }
    // Stores the first `count` periods of the batch; the lanes beyond them read stale
    // pairs and are dropped.
    KAV_INLINE static void run(const LaneSite& site, const int32_t* const (&taps)[Slots],
                               size_t g, size_t count = size_t(Groups * V::kLanes)) {
        // The first half's sums wait in memory, halved, while the second half's are made.
        alignas(64) Sample y[Slots][Groups][V::kLanes];
        Reg acc[Slots][Groups];
        sums(site, taps, 0, site.firstHalf, g, acc);
#pragma GCC unroll 16
        for (int s = 0; s < Slots; ++s)
#pragma GCC unroll 16
            for (int u = 0; u < Groups; ++u) V::halve(y[s][u], acc[s][u]);
        sums(site, taps, site.firstHalf, site.entries, g, acc);
        const auto& fin = *static_cast<const typename V::Finish*>(site.fin);
#pragma GCC unroll 16
        for (int s = 0; s < Slots; ++s)
#pragma GCC unroll 16
            for (int u = 0; u < Groups; ++u) V::finish(y[s][u], acc[s][u], fin);
        const bool whole = count == size_t(Groups * V::kLanes);
        if (Slots <= 2 && site.periodStep == size_t(Slots) && whole) {
            // The batch is the whole period of a mono stream: its outputs are contiguous.
            for (int u = 0; u < Groups; ++u) {
                Sample* d = site.out + (g + size_t(u * V::kLanes)) * size_t(Slots);
                if constexpr (Slots == 1)
                    V::copy(d, y[0][u]);
                else
                    V::interleave(d, y[0][u], y[Slots - 1][u]);
            }
            return;
        }
        for (int s = 0; s < Slots; ++s)
            for (int u = 0; u < Groups; ++u) {
                const size_t first = size_t(u * V::kLanes);
                if (first >= count) break;
                const size_t lanes = std::min(size_t(V::kLanes), count - first);
                Sample* d = site.out + size_t(s) * site.slotStep + (g + first) * site.periodStep;
                for (size_t j = 0; j < lanes; ++j) d[j * site.periodStep] = y[s][u][j];
            }
    }
    // The last periods, fewer than a batch: in one batch of as many vectors as they need,
    // so that their sums still run side by side.
    KAV_INLINE static void rest(const LaneSite& site, const int32_t* const (&taps)[Slots],
                                size_t g, size_t count) {
        if constexpr (Groups > 1) {
            if (count <= size_t((Groups - 1) * V::kLanes))
                return LaneBatch<V, Slots, Groups - 1>::rest(site, taps, g, count);
        }
        run(site, taps, g, count);
    }
    // Every period up to `periods`; the last batch may fill only some lanes.
    KAV_INLINE static void all(const LaneSite& site, size_t periods) {
        const int32_t* taps[Slots];
        for (int s = 0; s < Slots; ++s)
            taps[s] = site.taps + size_t(site.slots[s].phase) * size_t(site.entries);
        size_t g = 0;
        for (constexpr size_t wide = size_t(Groups * V::kLanes); g + wide <= periods; g += wide)
            run(site, taps, g);
        if (g < periods) rest(site, taps, g, periods - g);
    }
};

// Whole periods in lanes. Upsampling, the periods start at an output whose window differs
// from the one before, so that the outputs sharing a window fall into one batch; the few
// outputs before that come from K, one at a time.
template <class V, class K>
KAV_INLINE size_t laneLoop(PolyphaseRun& run, std::span<Sample> out) {
    const LanePlan& plan = *run.lanes;
    const int up = run.up, down = plan.down;
    const size_t ch = size_t(run.channels);
    size_t lead = 0;
    if (run.stepIndex == 0 && run.phase >= run.stepPhase) {
        lead = size_t((up - run.phase + run.stepPhase - 1) / run.stepPhase);
        if (lead * ch > out.size()) return 0;
        const size_t made = outputLoop<K>(run, out.first(lead * ch));
        if (made < lead) return made;
        out = out.subspan(lead * ch);
    }
    const size_t frames = out.size() / ch;
    // One period from here: the phase of each output and its window's start.
    int r = 0, p = run.phase;
    for (int i = 0; i < up; ++i) {
        plan.slots[i] = {p, r};
        r += run.stepIndex;
        p += run.stepPhase;
        if (p >= up) {
            p -= up;
            ++r;
        }
    }
    const int lastOffset = plan.slots[up - 1].offset;
    if (run.valid < run.read + lastOffset) return lead;
    size_t periods =
        std::min(frames / size_t(up), size_t((run.valid - run.read - lastOffset) / down) + 1);
    if (periods == 0) return lead;

    typename V::Finish fin;
    V::finishing(fin, run.shift);
    const int32_t* at[kMaxLaneEntries];
    for (size_t c = 0; c < ch; ++c) {
        const int32_t* row = plan.pairs + c * plan.pairRow;
        for (int i = 0; i < up;) {
            const int offset = plan.slots[i].offset;
            int n = 1;
            while (i + n < up && n < 3 && plan.slots[i + n].offset == offset) ++n;
            const int first = run.read + offset;
            const int residue = first % down, quotient = first / down;
            for (int e = 0; e < plan.entries; ++e) {
                int s = residue + plan.entry[e].residue, q = quotient + plan.entry[e].quotient;
                if (s >= down) {
                    s -= down;
                    ++q;
                }
                at[e] = row + size_t(s) * plan.pairStride + size_t(q);
            }
            const LaneSite site{at, plan.slots + i, plan.taps, plan.firstHalf, plan.entries, &fin,
                                out.data() + size_t(i) * ch + c, ch, size_t(up) * ch};
            // As many lanes at once as the registers hold (V::kGroups).
            switch (n) {
            case 1: LaneBatch<V, 1, V::kGroups[0]>::all(site, periods); break;
            case 2: LaneBatch<V, 2, V::kGroups[1]>::all(site, periods); break;
            default: LaneBatch<V, 3, V::kGroups[2]>::all(site, periods); break;
            }
            i += n;
        }
    }
    run.read += int(periods) * down;
    return lead + periods * size_t(up);
}

struct Sse2Lanes {
    using Reg = __m128i;
    static constexpr int kLanes = 4;
    // Vectors of sums at once for batches of one, two and three slots: with 16 registers
    // the products wait in registers of their own beside the sums and the taps, and one
    // sum more spills to memory on the loop's critical path.
    static constexpr int kGroups[3] = {6, 3, 2};
    struct Finish {
        __m128i round, shift;
    };
    KAV_INLINE static void finishing(Finish& f, int shift) {
        f = {_mm_set1_epi32(1 << (14 - shift)), _mm_cvtsi32_si128(15 - shift)};
    }
    KAV_INLINE static void zero(Reg& r) { r = _mm_setzero_si128(); }
    KAV_INLINE static void broadcast(Reg& r, int32_t v) { r = _mm_set1_epi32(v); }
    KAV_INLINE static void load(Reg& r, const int32_t* x) {
        r = _mm_loadu_si128(reinterpret_cast<const Reg*>(x));
    }
    // acc += the pair products of the lanes of x and the taps t.
    KAV_INLINE static void mac(Reg& acc, const Reg& x, const Reg& t) {
        acc = _mm_add_epi32(acc, _mm_madd_epi16(x, t));
    }
    KAV_INLINE static void halve(Sample* y, const Reg& a) {
        _mm_store_si128(reinterpret_cast<Reg*>(y), _mm_srai_epi32(a, 1));
    }
    KAV_INLINE static void copy(Sample* d, const Sample* y) {
        _mm_storeu_si128(reinterpret_cast<Reg*>(d), _mm_load_si128(reinterpret_cast<const Reg*>(y)));
    }
    // d[2j] = y0[j], d[2j + 1] = y1[j].
    KAV_INLINE static void interleave(Sample* d, const Sample* y0, const Sample* y1) {
        const Reg a = _mm_load_si128(reinterpret_cast<const Reg*>(y0));
        const Reg b = _mm_load_si128(reinterpret_cast<const Reg*>(y1));
        _mm_storeu_si128(reinterpret_cast<Reg*>(d), _mm_unpacklo_epi32(a, b));
        _mm_storeu_si128(reinterpret_cast<Reg*>(d + 4), _mm_unpackhi_epi32(a, b));
    }
    // y holds the first half's sums halved; the output samples replace them.
    KAV_INLINE static void finish(Sample* y, const Reg& b, const Finish& f) {
        const Reg a = _mm_load_si128(reinterpret_cast<const Reg*>(y));
        const Reg s = _mm_add_epi32(_mm_add_epi32(a, _mm_srai_epi32(b, 1)), f.round);
        _mm_store_si128(reinterpret_cast<Reg*>(y), _mm_sra_epi32(s, f.shift));
    }
};

struct Avx2Lanes {
    using Reg = __m256i;
    static constexpr int kLanes = 8;
    static constexpr int kGroups[3] = {6, 3, 2};
    struct Finish {
        __m256i round;
        __m128i shift;
    };
    KAV_AVX2 static void finishing(Finish& f, int shift) {
        f = {_mm256_set1_epi32(1 << (14 - shift)), _mm_cvtsi32_si128(15 - shift)};
    }
    KAV_AVX2 static void zero(Reg& r) { r = _mm256_setzero_si256(); }
    KAV_AVX2 static void broadcast(Reg& r, int32_t v) { r = _mm256_set1_epi32(v); }
    KAV_AVX2 static void load(Reg& r, const int32_t* x) {
        r = _mm256_loadu_si256(reinterpret_cast<const Reg*>(x));
    }
    KAV_AVX2 static void mac(Reg& acc, const Reg& x, const Reg& t) {
        acc = _mm256_add_epi32(acc, _mm256_madd_epi16(x, t));
    }
    KAV_AVX2 static void halve(Sample* y, const Reg& a) {
        _mm256_store_si256(reinterpret_cast<Reg*>(y), _mm256_srai_epi32(a, 1));
    }
    KAV_AVX2 static void copy(Sample* d, const Sample* y) {
        _mm256_storeu_si256(reinterpret_cast<Reg*>(d),
                            _mm256_load_si256(reinterpret_cast<const Reg*>(y)));
    }
    KAV_AVX2 static void interleave(Sample* d, const Sample* y0, const Sample* y1) {
        const Reg a = _mm256_load_si256(reinterpret_cast<const Reg*>(y0));
        const Reg b = _mm256_load_si256(reinterpret_cast<const Reg*>(y1));
        const Reg lo = _mm256_unpacklo_epi32(a, b), hi = _mm256_unpackhi_epi32(a, b);
        _mm256_storeu_si256(reinterpret_cast<Reg*>(d), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<Reg*>(d + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    KAV_AVX2 static void finish(Sample* y, const Reg& b, const Finish& f) {
        const Reg a = _mm256_load_si256(reinterpret_cast<const Reg*>(y));
        const Reg s = _mm256_add_epi32(_mm256_add_epi32(a, _mm256_srai_epi32(b, 1)), f.round);
        _mm256_store_si256(reinterpret_cast<Reg*>(y), _mm256_sra_epi32(s, f.shift));
    }
};

// Shifts are written in their masked form with a full mask: GCC 12 warns that the plain
// forms' merge source may be used uninitialised.
struct Avx512Lanes {
    using Reg = __m512i;
    static constexpr int kLanes = 16;
    // 32 registers, and the multiply-add needs no register of its own.
    static constexpr int kGroups[3] = {8, 6, 3};
    struct Finish {
        __m512i round;
        __m128i shift;
    };
    KAV_AVX512 static void finishing(Finish& f, int shift) {
        f = {_mm512_set1_epi32(1 << (14 - shift)), _mm_cvtsi32_si128(15 - shift)};
    }
    KAV_AVX512 static void zero(Reg& r) { r = _mm512_setzero_si512(); }
    KAV_AVX512 static void broadcast(Reg& r, int32_t v) { r = _mm512_set1_epi32(v); }
    KAV_AVX512 static void load(Reg& r, const int32_t* x) { r = _mm512_loadu_si512(x); }
    // The pair products and their sum with acc in one instruction, wrapping as madd + add.
    KAV_AVX512 static void mac(Reg& acc, const Reg& x, const Reg& t) {
        acc = _mm512_dpwssd_epi32(acc, x, t);
    }
    KAV_AVX512 static void halve(Sample* y, const Reg& a) {
        _mm512_store_si512(y, _mm512_maskz_srai_epi32(0xFFFF, a, 1));
    }
    KAV_AVX512 static void copy(Sample* d, const Sample* y) {
        _mm512_storeu_si512(d, _mm512_load_si512(y));
    }
    KAV_AVX512 static void interleave(Sample* d, const Sample* y0, const Sample* y1) {
        const Reg a = _mm512_load_si512(y0), b = _mm512_load_si512(y1);
        const Reg lo = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
        const Reg hi =
            _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
        _mm512_storeu_si512(d, _mm512_permutex2var_epi32(a, lo, b));
        _mm512_storeu_si512(d + 16, _mm512_permutex2var_epi32(a, hi, b));
    }
    KAV_AVX512 static void finish(Sample* y, const Reg& b, const Finish& f) {
        const Reg a = _mm512_load_si512(y);
        const Reg half = _mm512_maskz_srai_epi32(0xFFFF, b, 1);
        const Reg s = _mm512_add_epi32(_mm512_add_epi32(a, half), f.round);
        _mm512_store_si512(y, _mm512_maskz_sra_epi32(0xFFFF, s, f.shift));
    }
};

#endif

} // namespace

size_t polyphaseWide63(PolyphaseRun& run, std::span<Sample> out) {
    return outputLoop<WideKernel<64, 32>>(run, out);
}
size_t polyphaseWide15(PolyphaseRun& run, std::span<Sample> out) {
    return outputLoop<WideKernel<16, 8>>(run, out);
}

#if KAV_NARROW_KERNEL

size_t polyphaseNarrowSse2(PolyphaseRun& run, std::span<Sample> out) {
    return outputLoop<Sse2Kernel>(run, out);
}

// Flattened, so that the loop and the kernel end up inside this one AVX2 function.
KAV_AVX2 __attribute__((flatten)) size_t polyphaseNarrowAvx2(PolyphaseRun& run,
                                                             std::span<Sample> out) {
    return outputLoop<Avx2Kernel>(run, out);
}

size_t polyphaseLanesSse2(PolyphaseRun& run, std::span<Sample> out) {
    return laneLoop<Sse2Lanes, Sse2Kernel>(run, out);
}

KAV_AVX2 __attribute__((flatten)) size_t polyphaseLanesAvx2(PolyphaseRun& run,
                                                            std::span<Sample> out) {
    return laneLoop<Avx2Lanes, Avx2Kernel>(run, out);
}

KAV_AVX512 __attribute__((flatten)) size_t polyphaseLanesAvx512(PolyphaseRun& run,
                                                                std::span<Sample> out) {
    return laneLoop<Avx512Lanes, Avx2Kernel>(run, out);
}

bool haveNarrowKernel() {
    return true;
}
bool haveAvx2Kernel() {
    return __builtin_cpu_supports("avx2");
}
bool haveAvx512Kernel() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vnni");
}

#else

size_t polyphaseNarrowSse2(PolyphaseRun& run, std::span<Sample> out) {
    return polyphaseWide63(run, out);
}
size_t polyphaseNarrowAvx2(PolyphaseRun& run, std::span<Sample> out) {
    return polyphaseWide63(run, out);
}
size_t polyphaseLanesSse2(PolyphaseRun&, std::span<Sample>) {
    return 0;
}
size_t polyphaseLanesAvx2(PolyphaseRun&, std::span<Sample>) {
    return 0;
}
size_t polyphaseLanesAvx512(PolyphaseRun&, std::span<Sample>) {
    return 0;
}
bool haveNarrowKernel() {
    return false;
}
bool haveAvx2Kernel() {
    return false;
}
bool haveAvx512Kernel() {
    return false;
}

#endif

} // namespace kav
