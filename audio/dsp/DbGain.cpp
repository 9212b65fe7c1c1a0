/*
 * Builds the decibel gain table once, on first use, and looks gains up in it.
 */
#include "audio/dsp/DbGain.h"

#include <cmath>

namespace kav {

namespace {

std::array<int32_t, 256> buildDbGainTable() {
    std::array<int32_t, 256> table{};
    for (int db = -126; db <= 127; ++db) {
        // Adding 0.5 makes the later truncation round to nearest. Gains reach the 32-bit cap from
        // 43 dB up.
        const double g = std::pow(10.0, db / 20.0) * 16777216.0 + 0.5;
        table[size_t(db + 128)] = g >= 2147483647.0 ? 0x7FFFFFFF : int32_t(g);
    }
    return table;
}

} // namespace

const std::array<int32_t, 256>& dbGainTable() {
    static const std::array<int32_t, 256> table = buildDbGainTable();
    return table;
}

int32_t dbGain(int db) {
    if (db < -128) db = -128;
    if (db > 127) db = 127;
    return dbGainTable()[size_t(db + 128)];
}

} // namespace kav
