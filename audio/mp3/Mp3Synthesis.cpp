#include "audio/mp3/Mp3Synthesis.h"

#include "audio/mp3/Mp3Tables.h"

#include <cstring>

namespace kav {
namespace {

// Four time slots side by side, so that the 32-point transform runs on all four at once.
typedef float Lanes __attribute__((vector_size(16)));

template <int N>
const float* twiddles(const Mp3Tables& t) {
    if constexpr (N == 32) return t.dctTwiddle32;
    else if constexpr (N == 16) return t.dctTwiddle16;
    else if constexpr (N == 8) return t.dctTwiddle8;
    else if constexpr (N == 4) return t.dctTwiddle4;
    else return t.dctTwiddle2;
}

// DCT-II, X[m] = sum x[n] cos(pi (2n + 1) m / 2N), by halving: the even outputs are the
// transform of x[n] + x[N-1-n]; the odd ones follow from the transform of the differences
// weighted by 2cos((2n + 1) pi / 2N), since 2cos(a)cos(2ma) = cos((2m+1)a) + cos((2m-1)a).
template <int N>
void dct2(const Lanes* x, Lanes* out, const Mp3Tables& t) {
    if constexpr (N == 1) {
        out[0] = x[0];
    } else {
        constexpr int H = N / 2;
        const float* tw = twiddles<N>(t);
        Lanes sum[H], diff[H], even[H], odd[H];
        for (int n = 0; n < H; ++n) {
            sum[n] = x[n] + x[N - 1 - n];
            diff[n] = (x[n] - x[N - 1 - n]) * tw[n];
        }
        dct2<H>(sum, even, t);
        dct2<H>(diff, odd, t);
        Lanes y = odd[0] * 0.5f;
        out[0] = even[0];
        out[1] = y;
        for (int m = 1; m < H; ++m) {
            out[2 * m] = even[m];
            y = odd[m] - y;
            out[2 * m + 1] = y;
        }
    }
}

} // namespace

void Mp3Synthesis::reset() {
    std::memset(history_, 0, sizeof(history_));
    newest_ = 0;
}

void Mp3Synthesis::run(const float* hybrid, float* pcm) {
    const Mp3Tables& t = mp3Tables();
    const float* window = t.synthWindow;
    for (int slot = 0; slot < 18; slot += 4) {
        Lanes in[32], dct[32];
        for (int k = 0; k < 32; ++k) std::memcpy(&in[k], hybrid + 18 * k + slot, sizeof(Lanes));
        dct2<32>(in, dct, t);
        const int lanes = slot + 4 <= 18 ? 4 : 18 - slot;
        for (int lane = 0; lane < lanes; ++lane) {
            newest_ = (newest_ + 15) & 15;
            float* v = history_[newest_];
            // The 64 matrixed values follow from the 32 transform outputs by symmetry.
            for (int j = 0; j < 16; ++j) v[j] = dct[16 + j][lane];
            v[16] = 0.0f;
            for (int j = 17; j < 32; ++j) v[j] = -dct[48 - j][lane];
            for (int j = 0; j < 16; ++j) v[32 + j] = -dct[16 - j][lane];
            for (int j = 16; j < 32; ++j) v[32 + j] = -dct[j - 16][lane];

            float acc[32] = {};
            for (int age = 0; age < 16; ++age) {
                const float* h = history_[(newest_ + age) & 15] + ((age & 1) ? 32 : 0);
                const float* d = window + 32 * age;
                for (int j = 0; j < 32; ++j) acc[j] += d[j] * h[j];
            }
            std::memcpy(pcm + 32 * (slot + lane), acc, sizeof(acc));
        }
    }
}

} // namespace kav
