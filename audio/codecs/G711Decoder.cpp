/*
 * Expands G.711 bytes by lookup; the constructor fills the table once from the two conversion
 * functions.
 */
#include "audio/codecs/G711Decoder.h"

namespace kav {

int16_t G711Decoder::aLawToLinear(uint8_t code) {
    // 0x2A becomes 0x7F: mantissa 240, segment 7, (240 + 264) << 6 = 32256, negative because bit 7
    // is clear.
    int a = code ^ 0x55;
    int t = (a & 0x0F) << 4;
    int segment = (a & 0x70) >> 4;
    if (segment == 0) {
        t += 8;
    } else {
        t = (t + 0x108) << (segment - 1);
    }
    return int16_t((a & 0x80) ? t : -t);
}

int16_t G711Decoder::muLawToLinear(uint8_t code) {
    int u = ~code & 0xFF;
    // 0x00 inverts to 0xFF: (120 + 132) << 7 = 32256, less the bias 132, gives -32124.
    int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return int16_t((u & 0x80) ? (0x84 - t) : (t - 0x84));
}

G711Decoder::G711Decoder(int channels, Law law) : WavDecoder(channels, channels, 1) {
    for (int i = 0; i < 256; ++i)
        table_[size_t(i)] = law == Law::aLaw ? aLawToLinear(uint8_t(i)) : muLawToLinear(uint8_t(i));
}

size_t G711Decoder::decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) {
    size_t n = blocks * size_t(channels());
    for (size_t i = 0; i < n; ++i) out[i] = table_[in[i]];
    return blocks;
}

} // namespace kav
