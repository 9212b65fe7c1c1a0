#pragma once
// Whole-decibel gains and the Q24 fixed-point multiply every gain stage uses.
#include "audio/AudioSource.h"
#include "audio/dsp/Wrap.h"
#include "core/Db.h"

#include <array>
#include <cstdint>

namespace kav {

// Q24 amplitude gain of 0 dB.
inline constexpr int32_t kUnityGain = 1 << 24;

// Sums and differences of decibels stay within -127 (silence) .. 127.
constexpr Db clampDb(int db) {
    return db < -127 ? -127 : (db > 127 ? 127 : db);
}

// 256 Q24 gains for -128..127 dB, saturated at 0x7FFFFFFF; -128 and -127 dB are 0.
const std::array<int32_t, 256>& dbGainTable();
// The table entry of `db` (clamped to the table's range first).
int32_t dbGain(int db);

// s * g / 2^24 in 32-bit pieces (the low x low term is dropped); exact within 32 bits
// for samples up to 2^23 and gains up to 2^31.
constexpr Sample mulQ24(Sample s, int32_t g) {
    const int32_t sHi = s >> 12, sLo = s & 0xFFF;
    const int32_t gHi = g >> 12, gLo = g & 0xFFF;
    return wrap::add(wrap::add(wrap::mul(sHi, gHi), wrap::mul(sLo, gHi) >> 12),
                     wrap::mul(sHi, gLo) >> 12);
}

} // namespace kav
