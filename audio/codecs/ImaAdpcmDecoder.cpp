/*
 * Decodes IMA ADPCM blocks to interleaved 16-bit samples, one channel at a time. Each channel
 * takes its predictor and step index from the block header, then every 4-bit code moves both
 * through tables shared by all decoders. Nothing is kept between blocks, so a seek to a block
 * boundary needs no reset. The frame counts for whole and partial blocks follow the same layout
 * that the decoding loop walks.
 */
#include "audio/codecs/ImaAdpcmDecoder.h"

#include "audio/SampleConvert.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int8_t kIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// For every step index and 4-bit code, the signed change of the predictor and the next
// index, so that a sample costs two lookups and a clamp.
struct Tables {
    int32_t delta[89 * 16];
    uint8_t next[89 * 16];
};

// Built on the first call; the language makes other threads wait until a static local is
// initialised, so no lock is needed.
const Tables& tables() {
    static const Tables t = [] {
        Tables x{};
        for (int index = 0; index < 89; ++index) {
            for (int code = 0; code < 16; ++code) {
                int step = kStepTable[index];
                // The eighth of a step is always added, so code 0 still moves the predictor once
                // the step is 8 or more. At index 0 (step 7), code 7 gives 0 + 7 + 3 + 1 = 11 and
                // code 15 gives -11; both lead to index 8.
                int diff = step >> 3;
                if (code & 4) diff += step;
                if (code & 2) diff += step >> 1;
                if (code & 1) diff += step >> 2;
                x.delta[index * 16 + code] = (code & 8) ? -diff : diff;
                x.next[index * 16 + code] =
                    uint8_t(std::clamp(index + kIndexTable[code & 7], 0, 88));
            }
        }
        return x;
    }();
    return t;
}

} // namespace

int ImaAdpcmDecoder::maxFramesPerBlock(int channels, int blockAlign) {
    int header = 4 * channels;
    if (blockAlign < header || (blockAlign - header) % header != 0) return 0;
    // The header itself supplies one frame. Stereo blocks of 1024 bytes have 8 header bytes and
    // 1016 data bytes, so 1 + 127 * 8 = 1017 frames.
    return 1 + (blockAlign - header) / header * 8;
}

ImaAdpcmDecoder::ImaAdpcmDecoder(int channels, int blockAlign, int framesPerBlock)
    : WavDecoder(channels, blockAlign,
                 framesPerBlock > 0 ? framesPerBlock : maxFramesPerBlock(channels, blockAlign)) {}

bool ImaAdpcmDecoder::decodeBlock(const uint8_t* in, int frames, int16_t* out) {
    const Tables& t = tables();
    const size_t ch = size_t(channels());
    const size_t stride = 4 * ch;
    for (size_t c = 0; c < ch; ++c) {
        const uint8_t* h = in + 4 * c;
        int predictor = int16_t(h[0] | (h[1] << 8));
        int index = h[2];
        // A larger index would read past the 89 rows of the tables. Channels before this one have
        // already written their samples to out.
        if (index > 88) return false;
        out[c] = int16_t(predictor);
        int16_t* o = out + ch + c;
        auto step = [&](int code) {
            int k = index * 16 + code;
            predictor += t.delta[k];
            predictor = saturate16(predictor);
            index = t.next[k];
            *o = int16_t(predictor);
            o += ch;
        };
        // Words of four bytes hold eight samples of one channel, low nibble first.
        const uint8_t* word = in + stride + 4 * c;
        int left = frames - 1;
        for (; left >= 8; left -= 8, word += stride) {
            for (int b = 0; b < 4; ++b) {
                step(word[b] & 0x0F);
                step(word[b] >> 4);
            }
        }
        // One to seven codes may remain in the last word: with three left, they are the low and
        // high nibble of byte 0 and the low nibble of byte 1.
        for (int j = 0; j < left; ++j) step((j & 1) ? (word[j >> 1] >> 4) : (word[j >> 1] & 0x0F));
    }
    return true;
}

int ImaAdpcmDecoder::partialFrames(size_t bytes) const {
    size_t header = size_t(4 * channels());
    if (bytes < header) return 0;
    // Only complete groups of one word per channel count: 14 bytes of a mono block give 1 + 10 / 4
    // * 8 = 17 frames, and the last two bytes are ignored.
    int frames = int(1 + (bytes - header) / header * 8);
    return std::min(frames, framesPerBlock());
}

} // namespace kav
