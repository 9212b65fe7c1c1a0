/*
 * Computes the constant tables of the decoder once, in double precision, and stores them mostly as
 * floats: band bounds, powers for requantising, alias and block windows, transform cosines, the
 * synthesis window and intensity-stereo factors. mp3Tables() builds them on its first call and
 * then returns the same read-only object. Inside buildTables() some steps read earlier results,
 * above all the block windows, so their order matters.
 */
#include "audio/mp3/Mp3Tables.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

namespace kav {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Scale-factor band starts of the standard (long, then short per window).
// clang-format off
constexpr int16_t kLong441[23] = {0,   4,   8,   12,  16,  20,  24,  30,  36,  44,  52, 62,
                                  74,  90,  110, 134, 162, 196, 238, 288, 342, 418, 576};
// Each table has one more entry than it has bands, so band b spans [b] to [b + 1]; the long ones
// end at 576 lines, the whole granule.
constexpr int16_t kLong48[23] = {0,   4,   8,   12,  16,  20,  24,  30,  36,  42,  50, 60,
                                 72,  88,  106, 128, 156, 190, 230, 276, 330, 384, 576};
constexpr int16_t kLong32[23] = {0,   4,   8,   12,  16,  20,  24,  30,  36,  44,  54, 66,
                                 82,  102, 126, 156, 194, 240, 296, 364, 448, 550, 576};
constexpr int16_t kLong2205[23] = {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
                                   116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576};
constexpr int16_t kLong24[23] = {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
                                 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576};
// The last five bands here are just two lines wide, so code that walks bands must not assume that
// widths keep growing.
constexpr int16_t kLong8[23] = {0,   12,  24,  36,  48,  60,  72,  88,  108, 132, 160, 192,
                                232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576};
constexpr int16_t kShort441[14] = {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192};
constexpr int16_t kShort48[14] = {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192};
constexpr int16_t kShort32[14] = {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192};
constexpr int16_t kShort2205[14] = {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192};
constexpr int16_t kShort24[14] = {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192};
constexpr int16_t kShort16[14] = {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192};
constexpr int16_t kShort8[14] = {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192};

// The standard's synthesis window D[0..256]; the rest follows by symmetry. Every value is
// a whole multiple of 2^-16, which the table below is rounded to.
constexpr double kWindowHalf[257] = {
    0.000000000,  -0.000015259, -0.000015259, -0.000015259, -0.000015259, -0.000015259,
    -0.000015259, -0.000030518, -0.000030518, -0.000030518, -0.000030518, -0.000045776,
    -0.000045776, -0.000061035, -0.000061035, -0.000076294, -0.000076294, -0.000091553,
    -0.000106812, -0.000106812, -0.000122070, -0.000137329, -0.000152588, -0.000167847,
    -0.000198364, -0.000213623, -0.000244141, -0.000259399, -0.000289917, -0.000320435,
    -0.000366211, -0.000396729, -0.000442505, -0.000473022, -0.000534058, -0.000579834,
    -0.000625610, -0.000686646, -0.000747681, -0.000808716, -0.000885010, -0.000961304,
    -0.001037598, -0.001113892, -0.001205444, -0.001296997, -0.001388550, -0.001480103,
    -0.001586914, -0.001693726, -0.001785278, -0.001907349, -0.002014160, -0.002120972,
    -0.002243042, -0.002349854, -0.002456665, -0.002578735, -0.002685547, -0.002792358,
    -0.002899170, -0.002990723, -0.003082275, -0.003173828, 0.003250122,  0.003326416,
    0.003387451,  0.003433228,  0.003463745,  0.003479004,  0.003479004,  0.003463745,
    0.003417969,  0.003372192,  0.003280640,  0.003173828,  0.003051758,  0.002883911,
    0.002700806,  0.002487183,  0.002227783,  0.001937866,  0.001617432,  0.001266479,
    0.000869751,  0.000442505,  -0.000030518, -0.000549316, -0.001098633, -0.001693726,
    -0.002334595, -0.003005981, -0.003723145, -0.004486084, -0.005294800, -0.006118774,
    -0.007003784, -0.007919312, -0.008865356, -0.009841919, -0.010848999, -0.011886597,
    -0.012939453, -0.014022827, -0.015121460, -0.016235352, -0.017349243, -0.018463135,
    -0.019577026, -0.020690918, -0.021789551, -0.022857666, -0.023910522, -0.024932861,
    -0.025909424, -0.026840210, -0.027725220, -0.028533936, -0.029281616, -0.029937744,
    -0.030532837, -0.031005859, -0.031387329, -0.031661987, -0.031814575, -0.031845093,
    -0.031738281, -0.031478882, 0.031082153,  0.030517578,  0.029785156,  0.028884888,
    0.027801514,  0.026535034,  0.025085449,  0.023422241,  0.021575928,  0.019531250,
    0.017257690,  0.014801025,  0.012115479,  0.009231567,  0.006134033,  0.002822876,
    -0.000686646, -0.004394531, -0.008316040, -0.012420654, -0.016708374, -0.021179199,
    -0.025817871, -0.030609131, -0.035552979, -0.040634155, -0.045837402, -0.051132202,
    -0.056533813, -0.061996460, -0.067520142, -0.073059082, -0.078628540, -0.084182739,
    -0.089706421, -0.095169067, -0.100540161, -0.105819702, -0.110946655, -0.115921021,
    -0.120697021, -0.125259399, -0.129562378, -0.133590698, -0.137298584, -0.140670776,
    -0.143676758, -0.146255493, -0.148422241, -0.150115967, -0.151306152, -0.151962280,
    -0.152069092, -0.151596069, -0.150497437, -0.148773193, -0.146362305, -0.143264771,
    -0.139450073, -0.134887695, -0.129577637, -0.123474121, -0.116577148, -0.108856201,
    0.100311279,  0.090927124,  0.080688477,  0.069595337,  0.057617187,  0.044784546,
    0.031082153,  0.016510010,  0.001068115,  -0.015228271, -0.032379150, -0.050354004,
    -0.069168091, -0.088775635, -0.109161377, -0.130310059, -0.152206421, -0.174789429,
    -0.198059082, -0.221984863, -0.246505737, -0.271591187, -0.297210693, -0.323318481,
    -0.349868774, -0.376800537, -0.404083252, -0.431655884, -0.459472656, -0.487472534,
    -0.515609741, -0.543823242, -0.572036743, -0.600219727, -0.628295898, -0.656219482,
    -0.683914185, -0.711318970, -0.738372803, -0.765029907, -0.791213989, -0.816864014,
    -0.841949463, -0.866363525, -0.890090942, -0.913055420, -0.935195923, -0.956481934,
    -0.976852417, -0.996246338, -1.014617920, -1.031936646, -1.048156738, -1.063217163,
    -1.077117920, -1.089782715, -1.101211548, -1.111373901, -1.120223999, -1.127746582,
    -1.133926392, -1.138763428, -1.142211914, -1.144287109, 1.144989014};

// clang-format on

constexpr double kAliasCoefficients[8] = {-0.6,   -0.535, -0.33,   -0.185,
                                          -0.095, -0.041, -0.0142, -0.0037};

// Writes n / 2 factors 2cos((2i + 1) pi / 2n), the weights dct2 puts on its differences. For n = 2
// that is the single value 2cos(pi / 4), about 1.4142.
void fillTwiddles(float* out, int n) {
    for (int i = 0; i < n / 2; ++i) out[i] = float(2.0 * std::cos(kPi * (2 * i + 1) / (2.0 * n)));
}

// i^(4/3) as i x cbrt(i), rounded to float. The cube root comes from Halley's method
// started at the one before (two steps take it to double precision, far finer than the
// float rounding), which costs a small part of a library cube root.
void fillPow43(float* out) {
    // The first roots come from the library because the iteration needs a start that is close:
    // from the root 0 of i = 0 it would stay at 0 for good. From 64 on, neighbouring roots differ
    // by about half a percent at most.
    constexpr int kDirect = 64;
    double root = 0;
    for (int i = 0; i < Mp3Tables::kPowCount; ++i) {
        const double x = double(i);
        if (i < kDirect) {
            root = std::cbrt(x);
        } else {
            for (int step = 0; step < 2; ++step) {
                const double cube = root * root * root;
                // At i = 64 the start is the root of 63, about 3.979057; the first step multiplies
                // it by (63 + 128) / (126 + 64) and gives about 3.9999996, and the second closes
                // the rest. root carries over to the next i, so the loop must run in order.
                root *= (cube + 2 * x) / (2 * cube + x);
            }
        }
        out[i] = float(x * root);
    }
}

std::unique_ptr<Mp3Tables> buildTables() {
    auto t = std::make_unique<Mp3Tables>();
    // The position in these lists is the index into bands, and both lists must keep the same
    // order. Entries 3, 5, 6 and 7 share their long bounds, while their short bounds differ
    // between 3 and the other three.
    const int16_t* longs[9] = {kLong441,  kLong48,   kLong32,   kLong2205, kLong24,
                               kLong2205, kLong2205, kLong2205, kLong8};
    const int16_t* shorts[9] = {kShort441, kShort48, kShort32, kShort2205, kShort24,
                                kShort16,  kShort16, kShort16, kShort8};
    for (int i = 0; i < 9; ++i) {
        // 23 bounds make 22 long bands, and 14 make 13 short ones.
        for (int b = 0; b < 23; ++b) t->bands[i].longBounds[b] = longs[i][b];
        for (int b = 0; b < 14; ++b) t->bands[i].shortBounds[b] = shorts[i][b];
    }

    fillPow43(t->pow43);
    // 2^(q/4) as 2^(q mod 4 / 4) times 2^floor(q/4), a product that is exact in double
    // (the power of two is built from its exponent bits).
    double quarter[4];
    for (int r = 0; r < 4; ++r) quarter[r] = std::exp2(r / 4.0);
    for (int i = 0; i < 2 * Mp3Tables::kGainBias; ++i) {
        const int q = i - Mp3Tables::kGainBias;
        // 1023 is the exponent bias of a double and 52 the width of its fraction, so this is a
        // power of two without a call to pow. It holds while 1023 + floor(q / 4) stays within 1 to
        // 2046.
        const double power = std::bit_cast<double>(uint64_t(1023 + (q >> 2)) << 52);
        // The shift rounds down and the mask gives a remainder of 0 to 3 for negative q too: q =
        // -1 becomes 2^(3/4) * 2^-1 = 2^(-1/4), about 0.841. Entry kGainBias is exactly 1.
        t->gainPow[i] = float(quarter[q & 3] * power);
    }

    for (int i = 0; i < 8; ++i) {
        double c = kAliasCoefficients[i];
        // Dividing by this root makes cs^2 + ca^2 = 1, so each alias butterfly is a plain rotation
        // that keeps the energy. For c = -0.6 the pair is about 0.857 and -0.514.
        double s = std::sqrt(1.0 + c * c);
        t->aliasCs[i] = float(1.0 / s);
        t->aliasCa[i] = float(c / s);
    }

    // The loops below leave gaps that must read as zero: window 1 from 30 on, window 2 from 12 on
    // and window 3 before 6.
    for (auto& w : t->window)
        for (float& v : w) v = 0.0f;
    // Must come first, since windows 1 and 3 copy their long slopes from it.
    for (int i = 0; i < 36; ++i) t->window[0][i] = float(std::sin(kPi / 36 * (i + 0.5)));
    // Window 1 leads from long to short blocks: a long rise, six ones, a short fall and six zeros.
    // Window 3 is its mirror image, for the way back.
    for (int i = 0; i < 18; ++i) t->window[1][i] = t->window[0][i];
    for (int i = 18; i < 24; ++i) t->window[1][i] = 1.0f;
    for (int i = 24; i < 30; ++i) t->window[1][i] = float(std::sin(kPi / 12 * (i - 18 + 0.5)));
    for (int i = 6; i < 12; ++i) t->window[3][i] = float(std::sin(kPi / 12 * (i - 6 + 0.5)));
    for (int i = 12; i < 18; ++i) t->window[3][i] = 1.0f;
    for (int i = 18; i < 36; ++i) t->window[3][i] = t->window[0][i];
    // The short window has 12 entries, and each of the three short blocks uses the same shape.
    for (int i = 0; i < 12; ++i) t->window[2][i] = float(std::sin(kPi / 12 * (i + 0.5)));
    // Rows 4 to 7 carry the sign change that Layer III applies to odd time samples of odd
    // subbands. Entries i and i + 18 belong to the same time sample of overlapping blocks and, 18
    // being even, get the same sign.
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 36; ++i)
            t->window[4 + w][i] = (i & 1) ? -t->window[w][i] : t->window[w][i];

    for (int k = 0; k < 18; ++k) {
        // Columns 18 and 19 are zero padding to a multiple of four, so a sum taken over whole
        // vectors gains nothing from them. dct6 is padded from 6 to 8 in the same way.
        for (int n = 0; n < 20; ++n)
            t->dct18[k][n] = n < 18 ? float(std::cos(kPi / 72 * (2 * n + 1) * (2 * k + 1))) : 0.0f;
    }
    for (int k = 0; k < 6; ++k) {
        for (int n = 0; n < 8; ++n)
            t->dct6[k][n] = n < 6 ? float(std::cos(kPi / 24 * (2 * n + 1) * (2 * k + 1))) : 0.0f;
    }

    for (int i = 0; i <= 256; ++i) {
        // Rounding to whole multiples of 2^-16 removes the error of the printed decimals:
        // -0.000015259 becomes -1 and is stored as -8, and the peak at 256 becomes 75038 and is
        // stored as 600304.
        double d = std::round(kWindowHalf[i] * 65536.0) * 8.0; // / 2^16 * 2^19
        t->synthWindow[i] = float(d);
        // The mirrored half changes sign except at multiples of 64: entry 1 is -8 and entry 511 is
        // 8, but entries 64 and 448 are both 1704. Entry 0 would land outside the table at 512,
        // and 256 is its own mirror.
        if (i > 0 && i < 256) t->synthWindow[512 - i] = float(i % 64 == 0 ? d : -d);
    }

    fillTwiddles(t->dctTwiddle32, 32);
    fillTwiddles(t->dctTwiddle16, 16);
    fillTwiddles(t->dctTwiddle8, 8);
    fillTwiddles(t->dctTwiddle4, 4);
    fillTwiddles(t->dctTwiddle2, 2);

    for (int p = 0; p < 7; ++p) {
        double r = std::tan(p * kPi / 12);
        // The tangent has its pole at p = 6, so the limits 1 and 0 are written directly. Elsewhere
        // the factors add up to 1: p = 0 is all right, p = 3 half each. Seven entries are enough
        // because position 7 counts as illegal in MPEG-1 and is not looked up.
        if (p == 6) {
            t->isLeft1[p] = 1.0f;
            t->isRight1[p] = 0.0f;
        } else {
            t->isLeft1[p] = float(r / (1.0 + r));
            t->isRight1[p] = float(1.0 / (1.0 + r));
        }
    }
    for (int s = 0; s < 2; ++s) {
        // s is the intensity scale: each step weakens a channel by 2^(-1/4) for 0 and by 2^(-1/2)
        // for 1.
        double io = s == 0 ? std::pow(2.0, -0.25) : std::pow(2.0, -0.5);
        for (int p = 0; p < 32; ++p) {
            // Only one side is weakened, the left at odd positions and the right at even ones.
            // With s = 1, p = 3 gives left 0.5 and right 1, p = 4 the reverse, and p = 0 leaves
            // both at 1.
            double l = 1.0, r = 1.0;
            if (p & 1)
                l = std::pow(io, (p + 1) / 2);
            else
                r = std::pow(io, p / 2);
            t->isLeft2[s][p] = float(l);
            t->isRight2[s][p] = float(r);
        }
    }
    return t;
}

} // namespace

const Mp3Tables& mp3Tables() {
    // Later calls only read, so references to the tables can be kept and shared between threads
    // while the program runs.
    static const std::unique_ptr<Mp3Tables> tables = buildTables();
    return *tables;
}

} // namespace kav
