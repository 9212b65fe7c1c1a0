/*
 * Decodes little-endian float samples to 16 bits: decodeBlocks() rebuilds the bit pattern by
 * shifts, whatever the host's byte order, and toPcm16() scales and clips it.
 */
#include "audio/codecs/FloatDecoder.h"

#include <cmath>
#include <cstring>

namespace kav {
namespace {

template <class F>
int16_t toPcm16(F v) {
    v *= F(32768);
    // Written so that NaN fails both tests and lands on 0.
    if (!(v > F(-32768.5))) return v < F(0) ? int16_t(-32768) : int16_t(0);
    // 1.0 scales to 32768 and is clipped to 32767. Excluding 32767.5 itself matters, as lrint()
    // could round it up to 32768, which does not fit.
    if (!(v < F(32767.5))) return int16_t(32767);
    return int16_t(std::lrint(v));
}

} // namespace

FloatDecoder::FloatDecoder(int channels, int containerBytes)
    : WavDecoder(channels, channels * containerBytes, 1), containerBytes_(containerBytes) {}

size_t FloatDecoder::decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) {
    size_t n = blocks * size_t(channels());
    if (containerBytes_ == 4) {
        for (size_t i = 0; i < n; ++i) {
            uint32_t bits = uint32_t(in[4 * i]) | (uint32_t(in[4 * i + 1]) << 8) |
                            (uint32_t(in[4 * i + 2]) << 16) | (uint32_t(in[4 * i + 3]) << 24);
            float v;
            std::memcpy(&v, &bits, 4);
            out[i] = toPcm16(v);
        }
    } else {
        // Container sizes other than 4 are read as eight bytes, highest byte first into the shift.
        for (size_t i = 0; i < n; ++i) {
            uint64_t bits = 0;
            for (int k = 7; k >= 0; --k) bits = (bits << 8) | in[8 * i + size_t(k)];
            double v;
            std::memcpy(&v, &bits, 8);
            out[i] = toPcm16(v);
        }
    }
    return blocks;
}

} // namespace kav
