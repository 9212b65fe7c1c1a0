/*
 * Converts little-endian integer samples to 16 bits by keeping the two most significant bytes. A
 * block is a single frame, so an incomplete frame at the end yields nothing.
 */
#include "audio/codecs/PcmDecoder.h"

namespace kav {

PcmDecoder::PcmDecoder(int channels, int containerBytes)
    : WavDecoder(channels, channels * containerBytes, 1), containerBytes_(containerBytes) {}

size_t PcmDecoder::decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) {
    size_t n = blocks * size_t(channels());
    switch (containerBytes_) {
    case 1: // unsigned
        // Flipping the top bit recentres unsigned bytes: 0x80 gives 0, 0xFF gives 32512 and 0x00
        // gives -32768.
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(int8_t(in[i] ^ 0x80) * 256);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(in[2 * i] | (in[2 * i + 1] << 8));
        break;
    case 3:
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(in[3 * i + 1] | (in[3 * i + 2] << 8));
        break;
    default:
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(in[4 * i + 2] | (in[4 * i + 3] << 8));
        break;
    }
    return blocks;
}

} // namespace kav
